#include "protocol/question_key.h"

#include "protocol/md5.h"

namespace velora::protocol {

// Sixteen hex digits of the digest are plenty to tell 235 texts apart and
// keep a report's query short.
std::string builtInQuestionKey(std::string_view questionText) {
    return std::string(kBuiltInKeyPrefix) + md5Hex(questionText).substr(0, 16);
}

std::string publishedQuestionKey(int id) {
    return std::string(kPublishedKeyPrefix) + std::to_string(id);
}

}  // namespace velora::protocol

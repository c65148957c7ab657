#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// The fields an edit changes, as FIELD and its new text.
using QuestionEdits = std::vector<std::pair<std::string, std::string>>;

// Carries out `quiz-server questions ACTION` on the app's review queue and
// returns what it prints; throws std::runtime_error with the reason when the
// decision cannot be taken.
std::string runQuestionsCommand(Storage& storage, std::string_view app, std::string_view action,
                                int id, const QuestionEdits& edits);

}  // namespace velora::quiz_server

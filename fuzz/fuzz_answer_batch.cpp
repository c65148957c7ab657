// stats.php's batch of a finished game's answers, from anyone: any text is
// taken or refused whole, and what is taken stays within the bounds the sums
// rely on (a game's questions, each once, seconds within the cap).
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/fuzz_check.h"
#include "protocol/endpoints.h"
#include "quiz-server/routes/stats_route.h"

namespace {

using velora::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto answers = velora::quiz_server::parseAnswers(text);
    if (!answers) {
        return 0;
    }
    check(!answers->empty() && answers->size() <= velora::protocol::kMaxAnswersPerGame,
          "a batch holds one game's answers");
    std::set<std::string> keys;
    for (const auto& answer : *answers) {
        check(answer.seconds >= 0 && answer.seconds <= velora::protocol::kMaxAnswerSeconds,
              "the seconds stay within the cap");
        check(!answer.questionKey.empty() && keys.insert(answer.questionKey).second,
              "each question is answered once");
    }
    return 0;
}

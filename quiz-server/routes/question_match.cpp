#include "quiz-server/routes/question_match.h"

#include <algorithm>

#include "game/question_bank.h"
#include "text/turkish_match.h"
#include "text/utf8.h"

namespace velora::quiz_server {
namespace {

constexpr std::size_t kShortestStem = 4;

bool sameWord(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    if (text::codePointCount(a) < kShortestStem || text::codePointCount(b) < kShortestStem) {
        return false;
    }
    return text::hasStem(a, b) || text::hasStem(b, a);
}

std::size_t wordsFoundIn(const std::vector<std::string>& words,
                         const std::vector<std::string>& in) {
    return static_cast<std::size_t>(std::count_if(words.begin(), words.end(), [&](const auto& w) {
        return std::any_of(in.begin(), in.end(), [&](const auto& v) { return sameWord(w, v); });
    }));
}

}  // namespace

double questionSimilarity(std::string_view a, std::string_view b) {
    const auto left = text::turkishWords(a);
    const auto right = text::turkishWords(b);
    if (left.empty() || right.empty()) {
        return 0;
    }
    const auto found = wordsFoundIn(left, right) + wordsFoundIn(right, left);
    return static_cast<double>(found) / static_cast<double>(left.size() + right.size());
}

std::optional<Resemblance> closestQuestion(std::string_view soru,
                                           const std::vector<KnownQuestion>& known) {
    const std::string folded = text::foldTurkish(soru);
    std::optional<Resemblance> best;
    double bestSimilarity = 0;
    for (const KnownQuestion& question : known) {
        const bool exact = !folded.empty() && text::foldTurkish(question.soru) == folded;
        const double similarity = exact ? 1.0 : questionSimilarity(soru, question.soru);
        if (similarity < kResemblanceThreshold || (best && best->exact)) {
            continue;
        }
        if (exact || similarity > bestSimilarity) {
            best = Resemblance{question.source, question.id, question.soru, exact};
            bestSimilarity = similarity;
        }
    }
    return best;
}

const std::vector<KnownQuestion>& builtInQuestions() {
    static const std::vector<KnownQuestion> kBank = [] {
        std::vector<KnownQuestion> rows;
        const game::QuestionBank bank = game::buildQuestionBank();
        for (std::size_t i = 0; i < bank.size(); ++i) {
            rows.push_back(
                {ResemblanceSource::Bank, static_cast<int>(i + 1), bank[i][game::kQuestionText]});
        }
        return rows;
    }();
    return kBank;
}

}  // namespace velora::quiz_server

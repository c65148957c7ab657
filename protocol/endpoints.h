#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velora::protocol {

// The scripts under the server base URL, one for each kind of request.
inline constexpr std::string_view kAddScoreScript = "addscore.php";
inline constexpr std::string_view kDisplayScript = "display.php";
inline constexpr std::string_view kSuggestionScript = "oner.php";
inline constexpr std::string_view kModerationScript = "kontrol.php";
inline constexpr std::string_view kQuestionsScript = "questions.php";
inline constexpr std::string_view kReportScript = "report.php";
inline constexpr std::string_view kStatsScript = "stats.php";

// Every request names the game whose data it reads or writes.
inline constexpr std::string_view kAppKey = "app";
inline constexpr std::string_view kApp = "velora";

// The moderation script serves the fetch and the vote, told apart by action.
inline constexpr std::string_view kActionKey = "action";
inline constexpr std::string_view kFetchAction = "getir";
inline constexpr std::string_view kVoteAction = "gotur";

// The requests' own parameters.
inline constexpr std::string_view kNameKey = "name";
inline constexpr std::string_view kScoreKey = "score";
inline constexpr std::string_view kHashKey = "hash";
inline constexpr std::string_view kSoruKey = "soru";
inline constexpr std::string_view kDogruKey = "dogru";
inline constexpr std::string_view kY1Key = "y1";
inline constexpr std::string_view kY2Key = "y2";
inline constexpr std::string_view kY3Key = "y3";
inline constexpr std::string_view kIdKey = "id";
inline constexpr std::string_view kOlayKey = "olay";
inline constexpr std::string_view kDevIdKey = "devid";
inline constexpr std::string_view kQuestionKeyKey = "key";
inline constexpr std::string_view kReasonKey = "neden";

// A finished game's answers for stats.php: entries KEY:OUTCOME:SECONDS
// joined by commas, KEY a question key (question_key.h), OUTCOME one of the
// letters below, SECONDS the whole seconds the player took.
inline constexpr std::string_view kAnswersKey = "cevaplar";
inline constexpr char kRightAnswer = 'd';
inline constexpr char kWrongAnswer = 'y';
inline constexpr char kTimedOutAnswer = 's';
// A game asks 15 questions and gives each less than this many seconds.
inline constexpr std::size_t kMaxAnswersPerGame = 15;
inline constexpr int kMaxAnswerSeconds = 600;

// The reasons a report names.
inline constexpr std::string_view kWrongAnswerReason = "yanlis";
inline constexpr std::string_view kSpellingReason = "yazim";
inline constexpr std::string_view kInappropriateReason = "uygunsuz";
inline constexpr std::string_view kOtherReason = "diger";

// The words a vote's olay carries.
inline constexpr std::string_view kApproveVote = "onayla";
inline constexpr std::string_view kWrongVote = "yanlis";
inline constexpr std::string_view kAlreadyAskedVote = "soruldu";
inline constexpr std::string_view kSkipVote = "atla";

// The endpoint prefixes: the server base URL (ending in "/"), the script and
// its fixed parameters. A request's own parameters follow directly
// (UrlBuilder): every prefix but the leaderboard's ends in "&", or in
// "devid=" for the fetch, which only the device id follows.
// The score and board requests also serve another app's board (the
// community game's), which is the only part of them that changes.
std::string addScorePrefix(std::string_view baseUrl, std::string_view app = kApp);
std::string suggestionPrefix(std::string_view baseUrl);
std::string fetchPrefix(std::string_view baseUrl);
std::string votePrefix(std::string_view baseUrl);
// The leaderboard's prefix is the whole URL of its request.
std::string displayUrl(std::string_view baseUrl, std::string_view app = kApp);
// The question feed's whole URL, and the prefixes of a report and of a
// game's answers.
std::string questionsUrl(std::string_view baseUrl);
std::string reportPrefix(std::string_view baseUrl);
std::string statsPrefix(std::string_view baseUrl);

}  // namespace velora::protocol

// quiz-server/storage: the Storage interface both databases implement, the
// schema's steps, rate limits, the data directory and the maintainer's reports.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/board_reply.h"
#include "quiz-server/metrics/histogram.h"
#include "quiz-server/storage/rate_limiter.h"

namespace velora::quiz_server {

using protocol::BoardEntry;

struct SuggestionText {
    std::string soru;
    std::string dogru;
    std::string y1;
    std::string y2;
    std::string y3;
};

struct PendingSuggestion {
    int id = 0;
    SuggestionText text;
};

// Where a question a suggestion resembles comes from: the game's built-in
// bank (its id the row's number from 1), the published questions or the
// suggestions still with the players (its id the suggestion's).
enum class ResemblanceSource { Bank, Published, Pending };

constexpr const char* resemblanceSourceName(ResemblanceSource source) {
    switch (source) {
        case ResemblanceSource::Bank:
            return "bank";
        case ResemblanceSource::Published:
            return "published";
        case ResemblanceSource::Pending:
            return "pending";
    }
    return "bank";
}

inline std::optional<ResemblanceSource> resemblanceSourceFrom(std::string_view name) {
    for (ResemblanceSource source :
         {ResemblanceSource::Bank, ResemblanceSource::Published, ResemblanceSource::Pending}) {
        if (name == resemblanceSourceName(source)) {
            return source;
        }
    }
    return std::nullopt;
}

// The question a suggestion was found to resemble when it came, and whether
// the two are the same text once folded (then the players are not asked).
struct Resemblance {
    ResemblanceSource source = ResemblanceSource::Bank;
    int id = 0;
    std::string soru;
    bool exact = false;
};

struct ApprovedSuggestion {
    int id = 0;
    SuggestionText text;
    int approvals = 0;
    int rejections = 0;
};

enum class VoteEvent { Approve, Wrong, AlreadyAsked, Skip };

// The word a vote is stored as: the olay the game sends.
constexpr const char* voteEventName(VoteEvent event) {
    switch (event) {
        case VoteEvent::Approve:
            return "onayla";
        case VoteEvent::Wrong:
            return "yanlis";
        case VoteEvent::AlreadyAsked:
            return "soruldu";
        case VoteEvent::Skip:
            return "atla";
    }
    return "atla";
}

enum class VoteOutcome { Recorded, UnknownSuggestion, AlreadyVoted };

// Who votes. With an address, only that address's first approval or rejection
// of a suggestion counts towards the thresholds; later ones are kept but decide
// nothing. Without one, every device counts.
struct Voter {
    std::int64_t devid = 0;
    std::string_view countedAddress;
};

// A suggestion leaves the queue approved once `approve` devices approved it, or
// rejected once `reject` devices called it wrong or already asked.
struct VoteThresholds {
    int approve = 3;
    int reject = 3;
};

struct AppCounts {
    long long submissions = 0;
    long long names = 0;
    long long hiddenNames = 0;
    long long pending = 0;
    long long approved = 0;
    long long rejected = 0;
    long long votes = 0;
};

// The queries behind AppCounts, the same text on both backends: each gives
// rows of app and count.
struct AppCountQuery {
    const char* sql;
    long long AppCounts::*field;
};

inline constexpr AppCountQuery kAppCountQueries[] = {
    {"SELECT app, COUNT(*) FROM scores GROUP BY app", &AppCounts::submissions},
    {"SELECT app, COUNT(*) FROM best_scores GROUP BY app", &AppCounts::names},
    {"SELECT app, COUNT(*) FROM hidden_names GROUP BY app", &AppCounts::hiddenNames},
    {"SELECT app, COUNT(*) FROM suggestions WHERE state = 'pending' GROUP BY app",
     &AppCounts::pending},
    {"SELECT app, COUNT(*) FROM suggestions WHERE state = 'approved' GROUP BY app",
     &AppCounts::approved},
    {"SELECT app, COUNT(*) FROM suggestions WHERE state = 'rejected' GROUP BY app",
     &AppCounts::rejected},
    {"SELECT s.app, COUNT(*) FROM votes v JOIN suggestions s ON s.id = v.suggestion_id "
     "GROUP BY s.app",
     &AppCounts::votes},
};

// Where an approved suggestion stands in the maintainer's review: waiting
// for a decision, in the question feed, turned down, or taken out of the feed
// after it was published.
enum class ReviewState { Waiting, Published, Rejected, Withdrawn };

constexpr const char* reviewStateName(ReviewState state) {
    switch (state) {
        case ReviewState::Waiting:
            return "waiting";
        case ReviewState::Published:
            return "published";
        case ReviewState::Rejected:
            return "rejected";
        case ReviewState::Withdrawn:
            return "withdrawn";
    }
    return "waiting";
}

// The state a stored name stands for; Waiting for a name of none.
inline ReviewState reviewStateNamed(std::string_view name) {
    for (ReviewState state :
         {ReviewState::Published, ReviewState::Rejected, ReviewState::Withdrawn}) {
        if (name == reviewStateName(state)) {
            return state;
        }
    }
    return ReviewState::Waiting;
}

// An approved suggestion under review: the text as the last decision left it
// (the player's own until an edit), and when it was published, 0 if never.
struct ReviewedQuestion {
    int id = 0;
    SuggestionText text;
    ReviewState state = ReviewState::Waiting;
    std::int64_t publishedAt = 0;
    std::optional<Resemblance> resembles;
};

// What a maintainer decides. Publish, edit-and-publish and reject take a
// waiting question; withdraw takes a published one. Report is the players'
// doing, never a maintainer's: enough reports send a published question back
// to waiting.
enum class ReviewAction { Publish, Edit, Reject, Withdraw, Report };

constexpr const char* reviewActionName(ReviewAction action) {
    switch (action) {
        case ReviewAction::Publish:
            return "publish";
        case ReviewAction::Edit:
            return "edit";
        case ReviewAction::Reject:
            return "reject";
        case ReviewAction::Withdraw:
            return "withdraw";
        case ReviewAction::Report:
            return "report";
    }
    return "publish";
}

inline std::optional<ReviewAction> reviewActionFrom(std::string_view name) {
    for (ReviewAction action : {ReviewAction::Publish, ReviewAction::Edit, ReviewAction::Reject,
                                ReviewAction::Withdraw, ReviewAction::Report}) {
        if (name == reviewActionName(action)) {
            return action;
        }
    }
    return std::nullopt;
}

// One decision as the audit trail keeps it, with the text it left.
struct ReviewDecision {
    std::int64_t id = 0;
    int questionId = 0;
    ReviewAction action = ReviewAction::Publish;
    SuggestionText text;
    std::int64_t decidedAt = 0;
};

enum class ReviewOutcome { Done, UnknownQuestion, NotAllowed };

// A question in play, as the question feed serves it.
struct PublishedQuestion {
    int id = 0;
    SuggestionText text;
    std::int64_t publishedAt = 0;
};

// The app's published questions at one moment, oldest first, and the feed's
// version then: the number of the latest decision that changed the feed (a
// publication or a withdrawal), 0 before any, so it only grows.
struct QuestionFeed {
    std::int64_t version = 0;
    std::vector<PublishedQuestion> questions;
};

// Why a player reports a question, as report.php names it.
enum class ReportReason { WrongAnswer, Spelling, Inappropriate, Other };

constexpr const char* reportReasonName(ReportReason reason) {
    switch (reason) {
        case ReportReason::WrongAnswer:
            return "yanlis";
        case ReportReason::Spelling:
            return "yazim";
        case ReportReason::Inappropriate:
            return "uygunsuz";
        case ReportReason::Other:
            return "diger";
    }
    return "diger";
}

inline std::optional<ReportReason> reportReasonFrom(std::string_view name) {
    for (ReportReason reason : {ReportReason::WrongAnswer, ReportReason::Spelling,
                                ReportReason::Inappropriate, ReportReason::Other}) {
        if (name == reportReasonName(reason)) {
            return reason;
        }
    }
    return std::nullopt;
}

struct Report {
    std::string questionKey;
    std::string address;
    ReportReason reason = ReportReason::Other;
    // The published question it is about, 0 for a built-in one; with
    // `sendBackAt` reports from distinct addresses it goes back to waiting.
    int publishedId = 0;
    int sendBackAt = 0;
};

enum class ReportOutcome { Recorded, AlreadyReported, SentBack };

// The reports of one question: how many for each reason, in ReportReason's order.
struct QuestionReports {
    std::string questionKey;
    std::array<long long, 4> byReason{};
    std::int64_t latestAt = 0;
};

// How one question was answered in one game.
enum class AnswerOutcome { Right, Wrong, TimedOut };

struct AnswerStat {
    std::string questionKey;
    AnswerOutcome outcome = AnswerOutcome::Right;
    int seconds = 0;
};

// The sums of one question's answers.
struct QuestionStats {
    std::string questionKey;
    long long right = 0;
    long long wrong = 0;
    long long timedOut = 0;
    long long secondsTotal = 0;
};

// What a storage that groups its writes into shared commits has done so far.
struct CommitFigures {
    Histogram::Snapshot batchSize;
    Histogram::Snapshot syncSeconds;
};

// Everything the server keeps. Each call is one atomic step, and a call that
// changes data returns only once the change is durable.
class Storage {
  public:
    virtual ~Storage() = default;

    // Records a submission. Returns the 1-based place of the name's best score on
    // a board of `boardLength` entries, or 0 when it is not on that board.
    virtual int addScore(std::string_view app, std::string_view name, int score,
                         int boardLength) = 0;

    // Told what addScore() returns, or why it failed.
    using PlaceDone = std::function<void(int place, std::exception_ptr error)>;

    // True when this storage commits on a thread of its own, so addScoreThen()
    // never waits and a thread that must not block may call it.
    virtual bool writesInBackground() const { return false; }

    // addScore() whose outcome goes to `done` rather than back to the caller:
    // with writesInBackground() it returns at once and `done` is called on the
    // storage's thread once the score is durable, and must not block;
    // otherwise it is addScore() and then `done` on the calling thread.
    virtual void addScoreThen(std::string_view app, std::string_view name, int score,
                              int boardLength, PlaceDone done) {
        int place = 0;
        try {
            place = addScore(app, name, score, boardLength);
        } catch (...) {
            return done(0, std::current_exception());
        }
        done(place, nullptr);
    }

    // Best score per visible name, highest first; equal scores by earlier submission.
    virtual std::vector<BoardEntry> board(std::string_view app, int length) = 0;

    // Moves on whenever a board may have changed, so a board read while it
    // stays the same may be kept. A change made by another process (a
    // maintainer command) may take a fraction of a second to move it.
    virtual std::uint64_t boardsGeneration() = 0;

    virtual int addSuggestion(std::string_view app, const SuggestionText& text) = 0;

    // addSuggestion() of a suggestion found to resemble a question, kept with
    // it. An exact match is not handed to the players: it is stored decided
    // as rejected, as the players' "already asked" would have left it.
    virtual int addResemblingSuggestion(std::string_view app, const SuggestionText& text,
                                        const Resemblance& resembles) = 0;

    // The questions of the app's pending suggestions, which a new one is
    // checked against.
    virtual std::vector<PendingSuggestion> pendingSuggestions(std::string_view app) = 0;

    // The suggestions held back as exact repeats, newest first, with what
    // they repeat.
    virtual std::vector<ReviewedQuestion> heldRepeats(std::string_view app) = 0;

    // The oldest pending suggestion this device has not voted on or skipped.
    virtual std::optional<PendingSuggestion> nextPending(std::string_view app,
                                                         std::int64_t devid) = 0;

    virtual VoteOutcome vote(std::string_view app, int id, const Voter& voter, VoteEvent event,
                             const VoteThresholds& thresholds) = 0;

    virtual std::vector<ApprovedSuggestion> approved(std::string_view app) = 0;

    // The approved suggestions of the app with their review, oldest first.
    virtual std::vector<ReviewedQuestion> reviewQueue(std::string_view app) = 0;

    // The decisions on the app's questions, the latest first; only those on
    // question `id` when it is not 0.
    virtual std::vector<ReviewDecision> reviewDecisions(std::string_view app, int id) = 0;

    virtual QuestionFeed questionFeed(std::string_view app) = 0;

    // Keeps a player's report, once per address and question; a report that
    // brings a published question to its threshold sends it back to waiting,
    // out of the feed, kept in the audit trail as a Report decision.
    virtual ReportOutcome report(std::string_view app, const Report& report) = 0;

    // The app's reported questions, the most reported first.
    virtual std::vector<QuestionReports> reports(std::string_view app) = 0;

    // Adds one finished game's answers to their questions' sums, all or none.
    virtual void addAnswerStats(std::string_view app, const std::vector<AnswerStat>& answers) = 0;

    virtual std::vector<QuestionStats> answerStats(std::string_view app) = 0;

    // Applies one decision and keeps it in the audit trail, both or neither.
    // `edited` is the text an Edit publishes; the other actions ignore it.
    // Moves the boards' generation on, as the question feed is kept with them.
    virtual ReviewOutcome decide(std::string_view app, int id, ReviewAction action,
                                 const SuggestionText& edited) = 0;

    // Keeps the name's submissions but leaves it off the board. False if already hidden.
    virtual bool hideName(std::string_view app, std::string_view name) = 0;

    // Puts a hidden name back on the board. False if it was not hidden.
    virtual bool unhideName(std::string_view app, std::string_view name) = 0;

    // Whether the name has any submission in the app, hidden or not.
    virtual bool hasScore(std::string_view app, std::string_view name) = 0;

    virtual std::map<std::string, AppCounts> counts() = 0;

    // Set only where writes share commits (SQLite's group commit).
    virtual std::optional<CommitFigures> commitFigures() const { return std::nullopt; }

    // Commits a transaction that changes no data but must reach the disk (or
    // the database's log) as every write does, so that a full or read-only
    // disk shows before a player's score finds it; throws why it cannot.
    virtual void commitNothing() = 0;

    // The signing key every instance of a shared database signs with: the
    // stored one, after storing `offered` where none is yet. Nothing for a
    // database only one instance uses.
    virtual std::optional<std::string> shareSigningKey(std::string_view offered) {
        (void)offered;
        return std::nullopt;
    }

    // Where the requests of `endpoint` per client address are counted: in this
    // process unless the storage is shared by several.
    virtual std::unique_ptr<RequestLimiter> rateLimiter(std::string endpoint, int perMinute) {
        (void)endpoint;
        return std::make_unique<RateLimiter>(perMinute);
    }
};

}  // namespace velora::quiz_server

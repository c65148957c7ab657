// quiz-server/storage/sqlite: Storage in one SQLite file, its writes grouped
// into shared commits.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quiz-server/storage/sqlite/group_commit.h"
#include "quiz-server/storage/sqlite/sqlite_db.h"
#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// Storage in one SQLite file in WAL mode. Writes go through one connection,
// the writes that arrive together in one transaction (GroupCommit); reads
// use a pool of connections and run beside them. Every commit is synced, so
// a write that returned survives the process being killed.
class SqliteStorage final : public Storage {
  public:
    // Opens the file, creating it when missing, and brings its schema up to date.
    explicit SqliteStorage(std::filesystem::path file);
    ~SqliteStorage() override;

    int addScore(std::string_view app, std::string_view name, int score, int boardLength) override;
    bool writesInBackground() const override { return true; }
    std::optional<CommitFigures> commitFigures() const override {
        return CommitFigures{writes_->batchSizes().snapshot(), writes_->syncSeconds().snapshot()};
    }
    void addScoreThen(std::string_view app, std::string_view name, int score, int boardLength,
                      PlaceDone done) override;
    std::vector<BoardEntry> board(std::string_view app, int length) override;
    std::uint64_t boardsGeneration() override;
    int addSuggestion(std::string_view app, const SuggestionText& text) override;
    int addResemblingSuggestion(std::string_view app, const SuggestionText& text,
                                const Resemblance& resembles) override;
    std::vector<PendingSuggestion> pendingSuggestions(std::string_view app) override;
    std::vector<ReviewedQuestion> heldRepeats(std::string_view app) override;
    std::optional<PendingSuggestion> nextPending(std::string_view app, std::int64_t devid) override;
    VoteOutcome vote(std::string_view app, int id, const Voter& voter, VoteEvent event,
                     const VoteThresholds& thresholds) override;
    std::vector<ApprovedSuggestion> approved(std::string_view app) override;
    std::vector<ReviewedQuestion> reviewQueue(std::string_view app) override;
    std::vector<ReviewDecision> reviewDecisions(std::string_view app, int id) override;
    QuestionFeed questionFeed(std::string_view app) override;
    ReviewOutcome decide(std::string_view app, int id, ReviewAction action,
                         const SuggestionText& edited) override;
    ReportOutcome report(std::string_view app, const Report& report) override;
    void addAnswerStats(std::string_view app, const std::vector<AnswerStat>& answers) override;
    std::vector<QuestionStats> answerStats(std::string_view app) override;
    std::vector<QuestionReports> reports(std::string_view app) override;
    bool hideName(std::string_view app, std::string_view name) override;
    bool unhideName(std::string_view app, std::string_view name) override;
    bool hasScore(std::string_view app, std::string_view name) override;
    std::map<std::string, AppCounts> counts() override;
    void commitNothing() override;

  private:
    class Reader;

    std::unique_ptr<Database> openConnection() const;
    // Stores one submission; returns its place, and whether it changed a board.
    int recordScore(Database& db, std::string_view app, std::string_view name, int score,
                    int boardLength, bool& boardChanged);
    int placeOf(Database& db, std::string_view app, std::string_view name, int boardLength);
    // Whether a best of `score` made by submission `id` is off the board:
    // behind its last entry.
    bool offTheBoard(Database& db, std::string_view app, int boardLength, std::int64_t score,
                     std::int64_t id);
    static VoteOutcome recordVote(Database& db, std::string_view app, int id, const Voter& voter,
                                  VoteEvent event, const VoteThresholds& thresholds);
    static ReviewOutcome recordDecision(Database& db, std::string_view app, int id,
                                        ReviewAction action, const SuggestionText& edited);
    // Moves the boards' generation on after a write of this process has committed.
    void boardsChanged();

    // Looking at the database's version costs a few system calls, too many
    // to spend on every board; a maintainer's hide-name from another process
    // shows within this time.
    static constexpr std::chrono::milliseconds kVersionCheckInterval{100};

    std::filesystem::path file_;
    std::unique_ptr<Database> writer_;
    std::unique_ptr<GroupCommit> writes_;
    // The last entry of each app's board as the write connection read it, so
    // a best behind it (most scores) costs no count of the entries ahead.
    // Kept behind the true last entry it costs only a count; ahead of it, it
    // would put a best off the board wrongly, so whatever can move the board
    // back (a hidden name, a rolled back write, another process's commit
    // before a transaction) forgets it. Touched by the commit thread only.
    struct BoardEdge {
        int boardLength = 0;
        // Unset while the board has room: every best is on it.
        std::optional<std::pair<std::int64_t, std::int64_t>> last;
    };
    std::map<std::string, BoardEdge, std::less<>> boardEdges_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Database>> idleReaders_;
    std::mutex generationMutex_;
    std::unique_ptr<Database> versionReader_;
    std::int64_t dataVersion_ = -1;
    std::chrono::steady_clock::time_point versionChecked_;
    std::uint64_t boardsGeneration_ = 0;
};

// Applies the schema steps the database has not had yet.
void migrateSqlite(Database& db);

}  // namespace velora::quiz_server

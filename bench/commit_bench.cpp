// Scores written through the quiz server's commit thread, each waited for as
// a client of addscore.php waits for its reply: how long each write takes,
// with SQLite's own checkpoint of the write-ahead log (unchecked:0), which
// runs inside the commit that takes the log past 1,000 frames, and with no
// checkpoint at all (unchecked:1, the log left to grow), which shows what
// part of the slowest writes the checkpoints are.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "quiz-server/storage/sqlite/group_commit.h"
#include "tests/support/temp_dir.h"

namespace {

using velora::quiz_server::Database;
using velora::quiz_server::GroupCommit;

// 32 writers at once, as 32 connections of addscore.php, each writing its
// scores one after another: each write's time from asking to done.
void BM_ScoreWrites(benchmark::State& state) {
    const bool unchecked = state.range(0) == 1;
    constexpr int kWriters = 32;
    constexpr int kWritesEach = 3000;
    for (auto _ : state) {
        velora::testing::TempDir temp;
        const auto file = temp.path() / "scores.db";
        Database writer(file);
        writer.exec(
            "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
            "CREATE TABLE scores(id INTEGER PRIMARY KEY, app TEXT, name TEXT, score INTEGER);"
            "CREATE INDEX scores_by_score ON scores(app, score)");
        if (unchecked) {
            writer.exec("PRAGMA wal_autocheckpoint = 0");
        }
        GroupCommit writes(writer);
        std::vector<std::vector<double>> millis(kWriters);
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; i < kWritesEach; ++i) {
                    const auto start = std::chrono::steady_clock::now();
                    writes.run([&](Database& db) {
                        auto insert =
                            db.prepare("INSERT INTO scores(app, name, score) VALUES(?1, ?2, ?3)");
                        insert->bind(1, "velora")
                            .bind(2, "Oyuncu " + std::to_string(w * kWritesEach + i))
                            .bind(3, std::int64_t{(w * 7919 + i * 104729) % 100000})
                            .step();
                    });
                    millis[static_cast<std::size_t>(w)].push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                  start)
                            .count());
                }
            });
        }
        for (std::thread& thread : writers) {
            thread.join();
        }
        std::vector<double> all;
        for (const auto& each : millis) {
            all.insert(all.end(), each.begin(), each.end());
        }
        std::sort(all.begin(), all.end());
        const auto at = [&](double share) {
            return all[std::min(all.size() - 1, static_cast<std::size_t>(share * all.size()))];
        };
        state.counters["p50_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["p999_ms"] = at(0.999);
        state.counters["max_ms"] = all.back();
    }
}
BENCHMARK(BM_ScoreWrites)->ArgName("unchecked")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime();

}  // namespace

#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "quiz-server/storage/storage.h"
#include "quiz-server/storage_location.h"
#include "tests/support/required.h"
#include "tests/support/temp_dir.h"

namespace velora::quiz_server::testing {

// PostgreSQL directly, or through PgBouncer in one of its pool modes (the
// board notifications are listened for directly, as --database-listen says).
enum class Backend { Sqlite, Postgres, PgBouncerTransaction, PgBouncerSession };

bool isPostgres(Backend backend);

// "sqlite", "postgresql", "pgbouncer_transaction" or "pgbouncer_session", for
// the names of parametrised tests.
std::string backendName(const ::testing::TestParamInfo<Backend>& info);
void PrintTo(Backend backend, std::ostream* out);

// Why the PostgreSQL tests cannot run here, or nullopt when they can. The
// cluster is the one scripts/test_postgres.sh started for this build (ctest
// starts it as a fixture and says where in VELORA_TEST_POSTGRES_STATE).
std::optional<std::string> postgresUnavailable();

// Why a test on `backend` cannot run here, or nullopt.
std::optional<std::string> backendUnavailable(Backend backend);

// In SetUp of a test on `backend`.
#define VELORA_REQUIRE_BACKEND(backend) \
    VELORA_REQUIRE_NOTHING_MISSING(::velora::quiz_server::testing::backendUnavailable(backend))

// A test run once on each backend; the test makes its servers on GetParam().
class OnEachBackend : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { VELORA_REQUIRE_BACKEND(GetParam()); }
};

inline const auto kEachBackend = ::testing::Values(
    Backend::Sqlite, Backend::Postgres, Backend::PgBouncerTransaction, Backend::PgBouncerSession);
inline const auto kEachPostgres =
    ::testing::Values(Backend::Postgres, Backend::PgBouncerTransaction, Backend::PgBouncerSession);

// A fresh, empty database of one backend: a SQLite file in a temporary
// folder, a schema of its own in the test cluster, or, through a pooler
// (which passes no search_path), a database of its own; dropped at the end.
class TestDatabase {
  public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Backend backend() const { return backend_; }
    // Opens another storage on the same database, as another server process
    // or a maintainer command would.
    std::unique_ptr<Storage> open() const;
    const StorageLocation& location() const { return location_; }
    // What the executable takes for it: --database, and --database-listen
    // through a pooler.
    std::vector<std::string> databaseArgs() const;

  private:
    Backend backend_;
    velora::testing::TempDir dir_;
    StorageLocation location_;
    std::string schema_;
    std::string database_;
};

// Three players' devices approve suggestion `id`, which takes it out of the
// players' queue and into the maintainer's review.
void approveByThreePlayers(Storage& storage, std::string_view app, int id);

// A test of the storage itself on each backend: a fresh database, opened.
class OnAFreshDatabase : public OnEachBackend {
  protected:
    void SetUp() override {
        OnEachBackend::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            database = std::make_unique<TestDatabase>(GetParam());
            opened = database->open();
        }
    }

    Storage& storage() { return *opened; }

    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<Storage> opened;
};

}  // namespace velora::quiz_server::testing

#include "tests/quiz-server/test_database.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "quiz-server/storage/postgres/pg_connection.h"

namespace velora::quiz_server::testing {
namespace {

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The URL of the cluster, as written by scripts/test_postgres.sh.
std::string clusterUrl() {
    const char* state = std::getenv("VELORA_TEST_POSTGRES_STATE");
    return state ? firstLine(std::filesystem::path(state) / "url") : std::string();
}

}  // namespace

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "sqlite" : "postgresql";
}

void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}

std::optional<std::string> postgresUnavailable() {
    const char* state = std::getenv("VELORA_TEST_POSTGRES_STATE");
    if (!state) {
        return "no PostgreSQL for the tests: run them through ctest, which starts one with "
               "scripts/test_postgres.sh, or set VELORA_TEST_POSTGRES_STATE to its folder";
    }
    const auto missing = firstLine(std::filesystem::path(state) / "missing");
    if (!missing.empty()) {
        return missing;
    }
    if (clusterUrl().empty()) {
        return std::string("scripts/test_postgres.sh did not start PostgreSQL in ") + state;
    }
    return std::nullopt;
}

std::optional<std::string> backendUnavailable(Backend backend) {
    return backend == Backend::Postgres ? postgresUnavailable() : std::nullopt;
}

TestDatabase::TestDatabase(Backend backend) : backend_(backend) {
    if (backend == Backend::Sqlite) {
        location_ = sqliteLocation(dir_.path());
        return;
    }
    static std::atomic<int> made{0};
    schema_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(made++);
    PgConnection admin(clusterUrl());
    admin.exec(("CREATE SCHEMA " + schema_).c_str());
    location_.kind = StorageLocation::Kind::Postgres;
    location_.postgresUrl = clusterUrl() + "&options=-csearch_path%3D" + schema_;
}

TestDatabase::~TestDatabase() {
    if (schema_.empty()) {
        return;
    }
    try {
        PgConnection admin(clusterUrl());
        admin.exec(("DROP SCHEMA " + schema_ + " CASCADE").c_str());
    } catch (const PgError&) {
        // The cluster goes at the end of the run anyway.
    }
}

std::unique_ptr<Storage> TestDatabase::open() const {
    return openStorage(location_);
}

std::string TestDatabase::databaseOption() const {
    return backend_ == Backend::Sqlite ? "sqlite:" + dir_.path().string() : location_.postgresUrl;
}

}  // namespace velora::quiz_server::testing

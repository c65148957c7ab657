#include "tests/quiz-server/test_database.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "quiz-server/storage/postgres/pg_connection.h"

namespace velora::quiz_server::testing {
namespace {

// A file that does not exist gives an empty string, because getline then leaves the line empty;
// the callers take that to mean there is nothing to report or connect to.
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

// The socket folder and port of the pooler in `mode`, as written by
// scripts/test_postgres.sh; empty when it runs none.
std::string poolerAddress(const char* mode) {
    const char* state = std::getenv("VELORA_TEST_POSTGRES_STATE");
    return state ? firstLine(std::filesystem::path(state) / (std::string("pooler-") + mode))
                 : std::string();
}

const char* poolerMode(Backend backend) {
    return backend == Backend::PgBouncerTransaction ? "transaction" : "session";
}

// The cluster's URL for another database of it, directly or through a pooler.
std::string databaseUrl(const std::string& database, const std::string& pooler = {}) {
    std::string url = clusterUrl();
    const std::string fixed = "/velora_test?";
    url.replace(url.find(fixed), fixed.size(), "/" + database + "?");
    if (!pooler.empty()) {
        const auto blank = pooler.find(' ');
        url = "postgresql://velora@/" + database + "?host=" + pooler.substr(0, blank) +
              "&port=" + pooler.substr(blank + 1);
    }
    return url;
}

}  // namespace

bool isPostgres(Backend backend) {
    return backend != Backend::Sqlite;
}

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    switch (info.param) {
        case Backend::Sqlite:
            return "sqlite";
        case Backend::Postgres:
            return "postgresql";
        case Backend::PgBouncerTransaction:
            return "pgbouncer_transaction";
        case Backend::PgBouncerSession:
            return "pgbouncer_session";
    }
    return "unknown";
}

void PrintTo(Backend backend, std::ostream* out) {
    *out << backendName(::testing::TestParamInfo<Backend>(backend, 0));
}

std::optional<std::string> postgresUnavailable() {
    const char* state = std::getenv("VELORA_TEST_POSTGRES_STATE");
    if (!state) {
        return "no PostgreSQL for the tests: run them through ctest, which starts one with "
               "scripts/test_postgres.sh, or set VELORA_TEST_POSTGRES_STATE to its folder";
    }
    // Read before the URL, so a recorded reason is reported instead of the general message below.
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
    if (backend == Backend::Sqlite) {
        return std::nullopt;
    }
    if (auto missing = postgresUnavailable()) {
        return missing;
    }
    if (backend == Backend::Postgres) {
        return std::nullopt;
    }
    const char* state = std::getenv("VELORA_TEST_POSTGRES_STATE");
    const auto missing = firstLine(std::filesystem::path(state) / "pooler-missing");
    if (!missing.empty()) {
        return missing;
    }
    if (poolerAddress(poolerMode(backend)).empty()) {
        return std::string("scripts/test_postgres.sh started no PgBouncer in ") + state;
    }
    return std::nullopt;
}

TestDatabase::TestDatabase(Backend backend) : backend_(backend) {
    if (backend == Backend::Sqlite) {
        location_ = sqliteLocation(dir_.path());
        return;
    }
    static std::atomic<int> made{0};
    const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(made++);
    PgConnection admin(clusterUrl());
    location_.kind = StorageLocation::Kind::Postgres;
    if (backend == Backend::Postgres) {
        schema_ = name;
        admin.exec(("CREATE SCHEMA " + schema_).c_str());
        location_.postgresUrl = clusterUrl() + "&options=-csearch_path%3D" + schema_;
        return;
    }
    database_ = name;
    admin.exec(("CREATE DATABASE " + database_).c_str());
    location_.postgresUrl = databaseUrl(database_, poolerAddress(poolerMode(backend)));
    location_.postgresListenUrl = databaseUrl(database_);
}

TestDatabase::~TestDatabase() {
    if (schema_.empty() && database_.empty()) {
        return;
    }
    try {
        PgConnection admin(clusterUrl());
        // The pooler may still hold connections to the database.
        admin.exec((schema_.empty() ? "DROP DATABASE " + database_ + " WITH (FORCE)"
                                    : "DROP SCHEMA " + schema_ + " CASCADE")
                       .c_str());
    } catch (const PgError&) {
        // The cluster goes at the end of the run anyway.
    }
}

std::unique_ptr<Storage> TestDatabase::open() const {
    return openStorage(location_);
}

std::vector<std::string> TestDatabase::databaseArgs() const {
    if (backend_ == Backend::Sqlite) {
        return {"--database", "sqlite:" + dir_.path().string()};
    }
    std::vector<std::string> args{"--database", location_.postgresUrl};
    if (!location_.postgresListenUrl.empty()) {
        args.insert(args.end(), {"--database-listen", location_.postgresListenUrl});
    }
    return args;
}

void approveByThreePlayers(Storage& storage, std::string_view app, int id) {
    for (long long devid = 1; devid <= 3; ++devid) {
        storage.vote(app, id, {devid, {}}, VoteEvent::Approve, VoteThresholds{});
    }
}

}  // namespace velora::quiz_server::testing

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/quiz-server/postgres_catalogue.h"
#include "tests/quiz-server/sqlite_catalogue.h"
#include "tests/quiz-server/test_database.h"

namespace velora::quiz_server::testing {
namespace {

// PostgreSQL's own: the functions that make each write one call, the rate
// limits and the signing key every instance shares.
const std::set<std::string> kOnlyOnPostgres = {
    "function velora_add_score", "function velora_hide_name", "function velora_vote",
    "table community_key",       "table rate_buckets",
};

// The record of the steps applied, which each backend makes before the
// first step in its own words; the server always names the version itself.
struct OwnWay {
    std::string subject;
    std::string sqlite;
    std::string postgres;
};

const OwnWay kOwnWays[] = {
    {"table schema_migrations", "column version integer not null default next id",
     "column version integer not null"},
    {"table schema_migrations", "column applied_at integer not null default unix time now",
     "column applied_at timestamp with time zone not null default now()"},
};

// migrate copies a data directory's database into PostgreSQL column by
// column, and the server runs the same statements on either: the two schemas
// must not drift apart.
TEST(SchemaParity, BothBackendsMakeTheSameSchema) {
    VELORA_REQUIRE_BACKEND(Backend::Postgres);
    TestDatabase sqlite(Backend::Sqlite);
    TestDatabase postgres(Backend::Postgres);
    sqlite.open();
    postgres.open();
    auto onSqlite = sqliteSchema(sqlite.location().sqliteFile);
    auto onPostgres = postgresSchema(postgres.location().postgresUrl);

    for (const auto& subject : kOnlyOnPostgres) {
        EXPECT_EQ(onPostgres.erase(subject), 1u) << subject;
    }
    for (const auto& own : kOwnWays) {
        EXPECT_EQ(onSqlite[own.subject].erase(own.sqlite), 1u) << own.sqlite;
        EXPECT_EQ(onPostgres[own.subject].erase(own.postgres), 1u) << own.postgres;
    }
    EXPECT_EQ(describe(onSqlite), describe(onPostgres));
}

}  // namespace
}  // namespace velora::quiz_server::testing

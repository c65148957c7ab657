#include "quiz-server/storage/migrations.h"

#include <stdexcept>

#include "quiz-server/storage/migration_steps.h"

namespace velora::quiz_server {
namespace {

std::string stepSql(const MigrationStep& step, SqlDialect dialect) {
    if (!step.onlyOn) {
        return inDialect(step.sql, dialect);
    }
    return *step.onlyOn == dialect ? step.sql : "";
}

}  // namespace

std::vector<Migration> migrationsAfter(SqlDialect dialect, int stored) {
    const auto all = migrationSteps();
    const int latest = all.empty() ? 0 : all.back().version;
    if (stored > latest) {
        throw std::runtime_error(std::string(dialectName(dialect)) +
                                 " database is at schema version " + std::to_string(stored) +
                                 ", newer than this server's " + std::to_string(latest) +
                                 "; use a newer quiz-server");
    }
    std::vector<Migration> pending;
    for (const MigrationStep& step : all) {
        if (step.version > stored) {
            pending.push_back({step.version, stepSql(step, dialect)});
        }
    }
    return pending;
}

}  // namespace velora::quiz_server

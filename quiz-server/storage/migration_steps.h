#pragma once

#include <optional>
#include <span>

#include "quiz-server/storage/sql_dialect.h"

namespace velora::quiz_server {

// One step of the schema. Versions count up from 1 without gaps; a step, once
// released, is never changed: a change is a new step. A step for every
// backend is written once, with a {mark} where their dialects' words differ
// (sql_dialect); a step only one backend has is in its dialect's own words.
struct MigrationStep {
    int version;
    std::optional<SqlDialect> onlyOn;
    const char* sql;
};

std::span<const MigrationStep> migrationSteps();

}  // namespace velora::quiz_server

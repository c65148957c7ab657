#pragma once

#include <string>

#include "tests/quiz-server/schema_facts.h"

namespace velora::quiz_server::testing {

// The schema of the connection's current_schema().
SchemaFacts postgresSchema(const std::string& url);

}  // namespace velora::quiz_server::testing

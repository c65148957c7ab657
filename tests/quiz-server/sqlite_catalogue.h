#pragma once

#include <filesystem>

#include "tests/quiz-server/schema_facts.h"

namespace velora::quiz_server::testing {

SchemaFacts sqliteSchema(const std::filesystem::path& file);

}  // namespace velora::quiz_server::testing

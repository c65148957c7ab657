#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace velora::quiz_server::testing {

// A schema as a database's own catalogue describes it, in words both
// backends share: for each subject ("table scores", "function velora_vote")
// the lines that describe it ("column app text not null", "primary key
// (app, name)", "check (state): 'pending' 'approved' 'rejected'"). Integer
// types of any width are "integer", since SQLite has but one.
using SchemaFacts = std::map<std::string, std::set<std::string>>;

SchemaFacts sqliteSchema(const std::filesystem::path& file);
// The schema of the connection's current_schema().
SchemaFacts postgresSchema(const std::string& url);

// One subject after another with its lines indented, for a readable diff.
std::string describe(const SchemaFacts& facts);

}  // namespace velora::quiz_server::testing

#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/quiz-server/test_database.h"

namespace velora::quiz_server::testing {

// A schema as a database's own catalogue describes it (sqlite_catalogue,
// postgres_catalogue), in words both backends share: for each subject
// ("table scores", "function velora_vote") the lines that describe it
// ("column app text not null", "primary key (app, name)", "check (state):
// 'pending' 'approved' 'rejected'"). Integer types of any width are
// "integer", since SQLite has but one.
using SchemaFacts = std::map<std::string, std::set<std::string>>;

// One subject after another with its lines indented, for a readable diff.
std::string describe(const SchemaFacts& facts);

// The pieces of the lines, which both backends' readers must make alike.

std::string lower(std::string text);
std::string joined(const std::vector<std::string>& parts);
bool isWordChar(char c);
// Where the quoted text starting at `at` ends, past its closing quote (a
// doubled quote is one quote inside it).
std::size_t pastQuoted(std::string_view sql, std::size_t at);

std::string columnLine(const std::string& name, const std::string& type, bool notNull,
                       const std::string& byDefault);
std::string foreignKeyLine(const std::string& from, const std::string& table, const std::string& to,
                           const std::string& onUpdate, const std::string& onDelete);
// A CHECK in words both backends share: the columns it reads and the
// literals it holds, in their order. The two write the test itself
// differently (IN against = ANY (ARRAY[...])), so it is not compared.
std::string checkLine(std::vector<std::string> columns, std::string_view expression);
// A column's default as `backend`'s catalogue writes it, in words both share.
std::string defaultWords(const std::string& text, Backend backend);

}  // namespace velora::quiz_server::testing

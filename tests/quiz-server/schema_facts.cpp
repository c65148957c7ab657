#include "tests/quiz-server/schema_facts.h"

#include <algorithm>
#include <cctype>

namespace velora::quiz_server::testing {
namespace {

// Defaults that are one value written in each dialect's own way.
struct SameDefault {
    std::string_view sqlite;
    std::string_view postgres;
    std::string_view words;
};

constexpr SameDefault kSameDefaults[] = {
    {"unixepoch()", "(EXTRACT(epoch FROM now()))::bigint", "unix time now"},
};

}  // namespace

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        out += (out.empty() ? "" : ", ") + part;
    }
    return out;
}

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::size_t pastQuoted(std::string_view sql, std::size_t at) {
    const char close = sql[at] == '[' ? ']' : sql[at];
    for (std::size_t i = at + 1; i < sql.size(); ++i) {
        if (sql[i] == close) {
            if (i + 1 < sql.size() && sql[i + 1] == close && close != ']') {
                ++i;
                continue;
            }
            return i + 1;
        }
    }
    return sql.size();
}

std::string columnLine(const std::string& name, const std::string& type, bool notNull,
                       const std::string& byDefault) {
    return "column " + name + " " + type + (notNull ? " not null" : "") +
           (byDefault.empty() ? "" : " default " + byDefault);
}

std::string foreignKeyLine(const std::string& from, const std::string& table, const std::string& to,
                           const std::string& onUpdate, const std::string& onDelete) {
    return "foreign key (" + from + ") references " + table + "(" + to + ") on update " + onUpdate +
           " on delete " + onDelete;
}

std::string checkLine(std::vector<std::string> columns, std::string_view expression) {
    std::sort(columns.begin(), columns.end());
    std::string line = "check (" + joined(columns) + "):";
    std::size_t at = 0;
    while (at < expression.size()) {
        const char c = expression[at];
        if (c == '\'') {
            const auto end = pastQuoted(expression, at);
            line += " " + std::string(expression.substr(at, end - at));
            at = end;
        } else if (c == '"') {
            at = pastQuoted(expression, at);
        } else if (isWordChar(c)) {
            const std::size_t start = at;
            while (at < expression.size() &&
                   (isWordChar(expression[at]) || expression[at] == '.')) {
                ++at;
            }
            if (std::isdigit(static_cast<unsigned char>(c))) {
                line += " " + std::string(expression.substr(start, at - start));
            }
        } else {
            ++at;
        }
    }
    return line;
}

std::string defaultWords(const std::string& text, Backend backend) {
    for (const auto& same : kSameDefaults) {
        if (text == (backend == Backend::Sqlite ? same.sqlite : same.postgres)) {
            return std::string(same.words);
        }
    }
    // PostgreSQL writes a literal with its type, 'pending'::text.
    if (backend == Backend::Postgres && text.size() > 1 && text.front() == '\'') {
        const auto cast = text.rfind("'::");
        if (cast != std::string::npos && cast > 0) {
            return text.substr(0, cast + 1);
        }
    }
    return text;
}

std::string describe(const SchemaFacts& facts) {
    std::string text;
    for (const auto& [subject, lines] : facts) {
        text += subject + "\n";
        for (const auto& line : lines) {
            text += "    " + line + "\n";
        }
    }
    return text;
}

}  // namespace velora::quiz_server::testing

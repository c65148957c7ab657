#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velora::quiz_server {

// The decoded parameters of a request's query text: '+' stands for a blank and
// %xx for one byte. A parameter given twice is refused, because which of the two
// values counts would otherwise be a guess.
class Query {
  public:
    // The query of a request target ("/path?query"); an error text when malformed.
    static std::variant<Query, std::string> fromTarget(std::string_view target);
    static std::variant<Query, std::string> parse(std::string_view query);

    std::optional<std::string_view> get(std::string_view key) const;

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

// The path of a request target with each well-formed %xx decoded to its byte;
// '+' and a malformed escape stay as they are.
std::string decodedPath(std::string_view target);

}  // namespace velora::quiz_server

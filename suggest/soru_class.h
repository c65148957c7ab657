#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velora::suggest {

// One pending suggestion as the moderation queue hands it out. A new record
// has id 0 and empty texts.
struct soruClass {
    std::int32_t id = 0;
    std::string soru;
    std::string dogru;
    std::string y1;
    std::string y2;
    std::string y3;

    friend bool operator==(const soruClass&, const soruClass&) = default;
};

// Reads a fetch reply: one JSON object with the members id (an integer, or a
// string of its decimal digits as PHP servers send it) and
// soru, dogru, y1, y2, y3 (strings), by exact name in any order. A missing or
// null member keeps the new record's default. Nothing, when the body is
// empty, not a JSON object, or has a member of the wrong type or an id that
// does not fit 32 signed bits: such a record is never shown, so no vote can
// be cast under an id the server did not send.
std::optional<soruClass> readSoruClass(std::string_view body);

}  // namespace velora::suggest

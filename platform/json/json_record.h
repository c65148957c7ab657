#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace velora::platform {

// One field of a flat record: the JSON member it is read from and where the
// value goes. An int32 field takes a JSON integer that fits 32 signed bits,
// or a JSON string of its decimal digits ("7", "-3"), which is how PHP
// encodes a database row's numbers; a text field takes a JSON string.
struct JsonField {
    std::string_view name;
    std::variant<std::int32_t*, std::string*> target;
};

enum class JsonRecordResult {
    // Every member present was read; the record's fields hold its values.
    Read,
    // Empty, not JSON, or JSON that is not an object: nothing was written.
    NotAnObject,
    // A member of the record has the wrong JSON type, or an integer (or a
    // string of digits) that does not fit 32 signed bits: nothing was written.
    WrongMember,
};

// Fills `fields` from one JSON object in `text`. Members are matched by exact
// name in any order; members with other names are ignored; a missing member,
// and one whose value is null, leaves its field as it was. When a name occurs
// twice the last value counts.
//
// The record is written only when the whole text reads, so a caller never
// sees half a record. A member of the wrong type makes the whole text
// unreadable rather than leaving that field empty: a record whose id was
// dropped would be answered under another id. Never throws; a pure function
// of its input, so a fuzz target can drive it.
JsonRecordResult readJsonRecord(std::string_view text, std::span<const JsonField> fields) noexcept;

// Reads each element of the array that is member `name` of the JSON object
// in `text` into `fields` as readJsonRecord reads a record, and calls `each`
// with how it went (an element that is not an object is NotAnObject); the
// caller takes the values and resets the fields there. False, with no call,
// when the text is not such an object, or when `each` throws (running out
// of memory reads as a text that cannot be read). Never throws.
bool readJsonRecords(std::string_view text, std::string_view name,
                     std::span<const JsonField> fields,
                     const std::function<void(JsonRecordResult)>& each) noexcept;

}  // namespace velora::platform

#include "platform/present/field_editing.h"

#include <gtest/gtest.h>

namespace velora::platform::present {
namespace {

struct TypeCase {
    const char* name;
    FieldText before;
    std::string typed;
    std::size_t maxLength;
    FieldText after;
};

TEST(FieldEditing, TypingInsertsAtTheCaretWithinTheLimit) {
    const TypeCase cases[] = {
        {"into an empty field", {"", 0}, "Ayşe", 0, {"Ayşe", 5}},
        {"in the middle", {"Ayşe", 1}, "ğ", 0, {"Ağyşe", 3}},
        {"stops at the limit in characters, not bytes", {"çöğ", 6}, "üşİı", 5, {"çöğüş", 10}},
        {"a full field takes nothing", {"abc", 3}, "d", 3, {"abc", 3}},
        {"a text already past the limit keeps its length", {"abcd", 4}, "e", 3, {"abcd", 4}},
        {"line breaks and tabs become spaces", {"", 0}, "a\r\nb\tc\nd", 0, {"a b c d", 7}},
        {"control characters are dropped",
         {"", 0},
         "a\x01\x7F"
         "b\xC2\x85"
         "c",
         0,
         {"abc", 3}},
        {"invalid bytes become the replacement character",
         {"", 0},
         "a\xFF",
         0,
         {"a\xEF\xBF\xBD", 4}},
        {"a caret inside a character moves to its start", {"ğ", 1}, "a", 0, {"ağ", 1}},
        {"a caret past the end moves to the end", {"ab", 9}, "c", 0, {"abc", 3}},
    };
    for (const TypeCase& c : cases) {
        EXPECT_EQ(typeInto(c.before, c.typed, c.maxLength), c.after) << c.name;
    }
}

struct KeyCase {
    const char* name;
    FieldText before;
    FieldKey key;
    FieldText after;
};

TEST(FieldEditing, KeysWorkOnWholeCharacters) {
    // "aİ😀b": İ takes two bytes, the emoji four.
    const std::string text =
        "a\xC4\xB0\xF0\x9F\x98\x80"
        "b";
    const KeyCase cases[] = {
        {"backspace removes a four-byte character",
         {text, 7},
         FieldKey::Backspace,
         {"a\xC4\xB0"
          "b",
          3}},
        {"backspace removes a two-byte character",
         {text, 3},
         FieldKey::Backspace,
         {"a\xF0\x9F\x98\x80"
          "b",
          1}},
        {"backspace at the start does nothing", {text, 0}, FieldKey::Backspace, {text, 0}},
        {"delete removes the character after the caret",
         {text, 3},
         FieldKey::Delete,
         {"a\xC4\xB0"
          "b",
          3}},
        {"delete at the end does nothing", {text, 8}, FieldKey::Delete, {text, 8}},
        {"left steps over a whole character", {text, 7}, FieldKey::Left, {text, 3}},
        {"right steps over a whole character", {text, 1}, FieldKey::Right, {text, 3}},
        {"right at the end stays", {text, 8}, FieldKey::Right, {text, 8}},
        {"home", {text, 7}, FieldKey::Home, {text, 0}},
        {"end", {text, 1}, FieldKey::End, {text, 8}},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(pressKey(c.before, c.key), c.after) << c.name;
    }
}

}  // namespace
}  // namespace velora::platform::present

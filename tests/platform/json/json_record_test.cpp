#include "platform/json/json_record.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace velora::platform {
namespace {

// A record whose defaults differ from anything the cases send, so a field
// that was left alone is told apart from one that was written.
struct Record {
    std::int32_t n = -7;
    std::string s = "old";

    // The table holds pointers into this very record, so the record must stay in place and alive
    // for as long as the table is used.
    std::array<JsonField, 2> fields() { return {{{"n", &n}, {"s", &s}}}; }
};

struct Case {
    // Becomes part of the test's name, so it must be unique within its suite and keep to letters,
    // digits and underscores, as googletest requires.
    const char* name;
    std::string text;
    JsonRecordResult result;
    // The values expected after the call, also when it fails; -7 and "old" stand for a field left
    // alone.
    std::int32_t n;
    std::string s;
};

// Test listings name a case rather than dump its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ReadJsonRecord : public ::testing::TestWithParam<Case> {};

// Both fields are compared whatever the result code is, so a reader that reports an error after
// writing one field fails here.
TEST_P(ReadJsonRecord, FillsFieldsOrWritesNothing) {
    const Case& c = GetParam();
    Record record;
    const auto fields = record.fields();
    EXPECT_EQ(readJsonRecord(c.text, fields), c.result);
    EXPECT_EQ(record.n, c.n);
    EXPECT_EQ(record.s, c.s);
}

using R = JsonRecordResult;

INSTANTIATE_TEST_SUITE_P(
    Members, ReadJsonRecord,
    ::testing::Values(
        Case{"both", R"({"n":5,"s":"a"})", R::Read, 5, "a"},
        Case{"reordered_and_extra", R"({"x":[1,{"y":2}],"s":"a","z":null,"n":5})", R::Read, 5, "a"},
        Case{"empty_object_keeps_defaults", "{}", R::Read, -7, "old"},
        Case{"null_counts_as_missing", R"({"n":null,"s":null})", R::Read, -7, "old"},
        Case{"names_are_exact", R"({"N":5,"s ":"a"})", R::Read, -7, "old"},
        Case{"last_of_a_repeated_name", R"({"n":1,"n":2})", R::Read, 2, "old"},
        Case{"blanks_and_bom_around", "\xEF\xBB\xBF \n{\"n\" : 3}\r\n", R::Read, 3, "old"},
        Case{"escapes", R"({"s":"\u00e7\u011f\/\"\\\ud83d\ude00"})", R::Read, -7,
             "çğ/\"\\\xF0\x9F\x98\x80"},
        Case{"empty_string", R"({"s":""})", R::Read, -7, ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Integers, ReadJsonRecord,
    ::testing::Values(
        Case{"largest", R"({"n":2147483647})", R::Read, 2147483647, "old"},
        Case{"smallest", R"({"n":-2147483648})", R::Read, -2147483647 - 1, "old"},
        Case{"one_above", R"({"n":2147483648})", R::WrongMember, -7, "old"},
        Case{"one_below", R"({"n":-2147483649})", R::WrongMember, -7, "old"},
        Case{"two_to_the_40", R"({"n":1099511627776})", R::WrongMember, -7, "old"},
        Case{"beyond_64_bits", R"({"n":18446744073709551616})", R::WrongMember, -7, "old"},
        Case{"fraction", R"({"n":5.5})", R::WrongMember, -7, "old"},
        Case{"whole_float", R"({"n":5.0})", R::WrongMember, -7, "old"},
        Case{"exponent", R"({"n":1e2})", R::WrongMember, -7, "old"},
        // What PHP sends for a database row's number.
        Case{"digits_in_a_string", R"({"n":"5"})", R::Read, 5, "old"},
        Case{"negative_in_a_string", R"({"n":"-12"})", R::Read, -12, "old"},
        Case{"largest_in_a_string", R"({"n":"2147483647"})", R::Read, 2147483647, "old"},
        Case{"smallest_in_a_string", R"({"n":"-2147483648"})", R::Read, -2147483647 - 1, "old"},
        Case{"one_above_in_a_string", R"({"n":"2147483648"})", R::WrongMember, -7, "old"},
        Case{"many_digits_in_a_string", R"({"n":"99999999999999999999999"})", R::WrongMember, -7,
             "old"},
        Case{"empty_string", R"({"n":""})", R::WrongMember, -7, "old"},
        Case{"blank_in_a_string", R"({"n":" 5"})", R::WrongMember, -7, "old"},
        Case{"plus_in_a_string", R"({"n":"+5"})", R::WrongMember, -7, "old"},
        Case{"minus_alone", R"({"n":"-"})", R::WrongMember, -7, "old"},
        Case{"fraction_in_a_string", R"({"n":"5.0"})", R::WrongMember, -7, "old"},
        Case{"hex_in_a_string", R"({"n":"0x5"})", R::WrongMember, -7, "old"},
        Case{"boolean", R"({"n":true})", R::WrongMember, -7, "old"}),
    [](const auto& tested) { return std::string(tested.param.name); });

INSTANTIATE_TEST_SUITE_P(
    WrongTypes, ReadJsonRecord,
    ::testing::Values(Case{"number_for_text", R"({"s":5})", R::WrongMember, -7, "old"},
                      Case{"array_for_text", R"({"s":["a"]})", R::WrongMember, -7, "old"},
                      Case{"object_for_text", R"({"s":{"a":1}})", R::WrongMember, -7, "old"},
                      // The good member before the bad one is not written either.
                      Case{"no_half_record", R"({"s":"new","n":"bad"})", R::WrongMember, -7,
                           "old"}),
    [](const auto& tested) { return std::string(tested.param.name); });

INSTANTIATE_TEST_SUITE_P(
    NotObjects, ReadJsonRecord,
    ::testing::Values(Case{"empty", "", R::NotAnObject, -7, "old"},
                      Case{"blanks", " \n", R::NotAnObject, -7, "old"},
                      Case{"array", R"([{"n":5}])", R::NotAnObject, -7, "old"},
                      Case{"null", "null", R::NotAnObject, -7, "old"},
                      Case{"number", "5", R::NotAnObject, -7, "old"},
                      Case{"string", R"("n")", R::NotAnObject, -7, "old"},
                      Case{"truncated", R"({"n":5,"s":"a)", R::NotAnObject, -7, "old"},
                      Case{"trailing_text", R"({"n":5} ok!)", R::NotAnObject, -7, "old"},
                      Case{"two_objects", R"({"n":5}{"n":6})", R::NotAnObject, -7, "old"},
                      Case{"single_quotes", "{'n':5}", R::NotAnObject, -7, "old"},
                      Case{"comment", "{\"n\":5 /* x */}", R::NotAnObject, -7, "old"},
                      Case{"invalid_utf8", "{\"s\":\"\xFF\"}", R::NotAnObject, -7, "old"},
                      Case{"lone_surrogate", R"({"s":"\ud800"})", R::NotAnObject, -7, "old"},
                      Case{"nul_inside", std::string("{\"n\":5}\0", 8), R::NotAnObject, -7, "old"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ReadJsonRecordDepth, DeeplyNestedUnknownMemberIsSkipped) {
    // A hostile reply must not exhaust the stack, in parsing or in freeing.
    constexpr std::size_t kDepth = 100000;
    // The known member comes after the 100000 nested arrays, so reading 4 proves that the parser
    // got past them and went on.
    const std::string text =
        "{\"x\":" + std::string(kDepth, '[') + std::string(kDepth, ']') + ",\"n\":4}";
    Record record;
    const auto fields = record.fields();
    EXPECT_EQ(readJsonRecord(text, fields), JsonRecordResult::Read);
    EXPECT_EQ(record.n, 4);
}

}  // namespace
}  // namespace velora::platform

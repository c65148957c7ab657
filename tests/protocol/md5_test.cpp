#include "protocol/md5.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/protocol/md5_vectors.h"

namespace velora::protocol {
namespace {

// The desktop build runs these natively and the browser build under node,
// on the one implementation both sign with.
TEST(Md5Hex, MatchesTheSharedVectors) {
    for (const Md5Vector& v : md5Vectors()) {
        EXPECT_EQ(md5Hex(v.input), v.digest) << "input of " << v.input.size() << " bytes";
    }
}

// Lengths either side of where the padding and the length take a block of
// their own, after one whole block as well as after none.
TEST(Md5Hex, PadsEveryLengthAroundABlock) {
    struct Case {
        std::size_t length;
        const char* digest;
    };
    constexpr Case cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},  {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},  {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {120, "5f61c0ccad4cac44c75ff505e1f1e537"}, {128, "e510683b3f5ffe4093d021808bc6ff70"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(md5Hex(std::string(c.length, 'a')), c.digest) << c.length << " bytes";
    }
}

}  // namespace
}  // namespace velora::protocol

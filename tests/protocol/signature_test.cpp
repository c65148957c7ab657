#include "protocol/signature.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/md5.h"

namespace velora::protocol {
namespace {

struct Md5Case {
    const char* input;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
constexpr Md5Case kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5Hex, MatchesRfc1321Suite) {
    for (const auto& c : kRfc1321) {
        EXPECT_EQ(md5Hex(c.input), c.digest) << "input: " << c.input;
    }
}

// Lengths either side of where the padding and the length take a block of
// their own.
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

TEST(Md5Signature, LowercaseHexOfTheUtf8Bytes) {
    for (const auto& c : kRfc1321) {
        EXPECT_EQ(md5Signature(c.input), c.digest) << c.input;
    }
    const Md5Case cases[] = {
        // Signed as typed: the blank and the Turkish letters, not their escapes.
        {"Ayşe Işık", "7e159ffd97b5f047ff52341c73e22c8f"},
        // What is not UTF-8 is signed as U+FFFD, the way it is sent.
        {"a\xFF", "ef175e9b596d296034dda690087252f8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5Signature(c.input), c.digest) << c.input;
    }
}

}  // namespace
}  // namespace velora::protocol

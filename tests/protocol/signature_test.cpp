#include "protocol/signature.h"

#include <gtest/gtest.h>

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

// Whichever implementation file a build supplies for the digest.
TEST(Md5Hex, MatchesRfc1321Suite) {
    for (const auto& c : kRfc1321) {
        EXPECT_EQ(md5Hex(c.input), c.digest) << "input: " << c.input;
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

#include "protocol/signature.h"

#include <gtest/gtest.h>

#include "protocol/md5.h"
#include "tests/protocol/md5_vectors.h"
#include "text/utf8.h"

namespace velora::protocol {
namespace {

struct Md5Case {
    const char* input;
    const char* digest;
};

TEST(Md5Signature, LowercaseHexOfTheUtf8Bytes) {
    // Valid UTF-8 is signed as it is.
    for (const Md5Vector& v : md5Vectors()) {
        if (text::isValidUtf8(v.input)) {
            EXPECT_EQ(md5Signature(v.input), v.digest) << v.input;
        }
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

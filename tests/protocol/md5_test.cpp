#include "protocol/md5.h"

#include <gtest/gtest.h>

#include "tests/protocol/md5_vectors.h"

namespace velora::protocol {
namespace {

// Whichever implementation file a build supplies for the digest: the
// desktop build checks OpenSSL's, the browser build its own.
TEST(Md5Hex, MatchesTheSharedVectors) {
    for (const Md5Vector& v : md5Vectors()) {
        EXPECT_EQ(md5Hex(v.input), v.digest) << "input of " << v.input.size() << " bytes";
    }
}

}  // namespace
}  // namespace velora::protocol

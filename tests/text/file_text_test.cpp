/*
 * Writes files to a temporary folder and checks that readFileText returns their exact bytes,
 * telling an empty file from one it cannot read.
 */
#include "text/file_text.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace velora::text {
namespace {

TEST(FileText, ReadsEveryByteOrSaysItCannot) {
    const velora::testing::TempDir dir("velora-file-text");
    // The length 6 keeps the NUL inside the literal. With 200006 bytes in all, the reader's 64 KiB
    // chunk has to be filled more than once.
    const std::string bytes = std::string("a\0b\r\n\xff", 6) + std::string(200000, 'x');
    std::ofstream(dir.path() / "file", std::ios::binary) << bytes;
    std::ofstream(dir.path() / "empty", std::ios::binary);

    EXPECT_EQ(readFileText(dir.path() / "file"), bytes);
    EXPECT_EQ(readFileText(dir.path() / "empty"), std::string());
    EXPECT_EQ(readFileText(dir.path() / "missing"), std::nullopt);
    EXPECT_EQ(readFileText(dir.path()), std::nullopt) << "a folder";
    // A file that tells no size.
    EXPECT_NE(readFileText("/proc/self/status").value_or("").find("Name:"), std::string::npos);
}

}  // namespace
}  // namespace velora::text

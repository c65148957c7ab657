#include "platform/http/charset_labels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/http/body_decoding.h"

namespace velora::platform {
namespace {

TEST(EncodingForLabel, ReadsALabelAsABrowserDoes) {
    const struct {
        const char* label;
        const char* name;
    } cases[] = {
        {"windows-1254", "windows-1254"},
        {"ISO-8859-9", "windows-1254"},
        {"latin5", "windows-1254"},
        {" \t\r\nCP1254\f ", "windows-1254"},
        {"iso-8859-1", "windows-1252"},
        {"US-ASCII", "windows-1252"},
        {"utf8", "UTF-8"},
        {"utf-16", "UTF-16LE"},
        {"iso-8859-8-i", "ISO-8859-8-I"},
        {"sjis", "Shift_JIS"},
        {"gb2312", "GBK"},
        {"hz-gb-2312", "replacement"},
    };
    for (const auto& c : cases) {
        const Encoding* encoding = encodingForLabel(c.label);
        ASSERT_NE(encoding, nullptr) << c.label;
        EXPECT_EQ(encoding->name, c.name) << c.label;
    }
    for (const char* unknown : {"", "latin-5", "utf 8", "iso-8859-9 x", "x-velora", "utf-7"}) {
        EXPECT_EQ(encodingForLabel(unknown), nullptr) << unknown;
    }
}

std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The cases the browser's reading is tested on too (tests/web/http.test.mjs).
TEST(DecodeBody, ReadsTheSharedCharsetCasesAsTheBrowserDoes) {
    std::ifstream file(VELORA_CHARSET_CASES);
    ASSERT_TRUE(file) << VELORA_CHARSET_CASES;
    const nlohmann::json cases = nlohmann::json::parse(file);
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        const std::string label = c.at("label");
        const std::string contentType =
            label.empty() ? "text/plain" : "text/plain; charset=" + label;
        const DecodedBody decoded = decodeBody(contentType, fromHex(c.at("bytes")));
        EXPECT_EQ(decoded.text, c.at("text").get<std::string>()) << c.at("what");
        EXPECT_EQ(decoded.unknownCharset, c.at("unknown").get<bool>()) << c.at("what");
    }
}

}  // namespace
}  // namespace velora::platform

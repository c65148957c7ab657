#include "platform/present/line_window.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/present/text_layout.h"

namespace velora::platform::present {
namespace {

std::string column(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text += std::to_string(i) + "\n";
    }
    return text;
}

TEST(LineWindow, ALongColumnIsLaidOutAroundTheLinesShown) {
    const std::string shortColumn = column(static_cast<int>(kMostDrawnLines) - 1);
    const LineWindow whole = lineWindow(shortColumn, 250);
    EXPECT_EQ(whole.text, shortColumn) << "a column within the limit is laid out whole";
    EXPECT_EQ(whole.firstLine, 0u);
    EXPECT_EQ(whole.lineCount, kMostDrawnLines);

    const std::string board = column(100000);
    const struct {
        std::size_t shownFrom;
        std::size_t firstLine;
    } cases[] = {
        {0, 0},     {99, 0},        {199, 0},        {200, 100},
        {250, 100}, {99999, 99800}, {100000, 99900}, {5000000, 99900},
    };
    for (const auto& c : cases) {
        const LineWindow window = lineWindow(board, c.shownFrom);
        EXPECT_EQ(window.firstLine, c.firstLine) << c.shownFrom;
        EXPECT_EQ(window.lineCount, 100001u) << "each line feed starts a line";
        EXPECT_TRUE(window.text.starts_with(std::to_string(c.firstLine) + "\n")) << c.shownFrom;
        // Every line the list may show from there is inside what is laid out.
        const std::string_view drawn = drawablePart(window.text);
        const std::size_t shown = std::min<std::size_t>(c.shownFrom, 99999);
        EXPECT_NE(drawn.find(std::to_string(std::min<std::size_t>(shown + 40, 99999)) + "\n"),
                  std::string_view::npos)
            << c.shownFrom;
    }
}

}  // namespace
}  // namespace velora::platform::present

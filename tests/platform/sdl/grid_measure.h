#pragma once

#include "platform/present/text_layout.h"
#include "text/utf8.h"

namespace velora::platform::sdl::testing {

// Every character is half the pixel size wide and a line is the pixel size
// high, so that cases can be worked out by hand.
class GridMeasure final : public present::TextMeasure {
  public:
    int width(std::string_view utf8, int pixelSize, bool) override {
        return static_cast<int>(text::codePointCount(utf8)) * pixelSize / 2;
    }
    int lineHeight(int pixelSize, bool) override { return pixelSize; }
};

}  // namespace velora::platform::sdl::testing

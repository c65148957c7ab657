// platform/present: what both presenters, the desktop's and the browser's, do
// alike with no device: text layout, hit testing, field editing, the clips.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velora::platform::present {

// Sizes of text in the game's font, in output pixels.
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    virtual int width(std::string_view utf8, int pixelSize, bool bold) = 0;
    // A quick width for guesses, which width() then confirms: it may be off
    // by the kerning between the characters and the overhang of the first and
    // last one, never by more than kEstimateSlack of the pixel size for each
    // character and once more. By default it is width() itself.
    virtual int estimate(std::string_view utf8, int pixelSize, bool bold) {
        return width(utf8, pixelSize, bold);
    }
    // Distance from one line's top to the next one's.
    virtual int lineHeight(int pixelSize, bool bold) = 0;
};

// See TextMeasure::estimate: half an em, well past any kerning pair or
// overhang of a text face.
inline constexpr float kEstimateSlack = 0.5f;

// Text laid out for a box: the size it is drawn at and its lines.
struct TextBlock {
    int pixelSize = 0;
    std::vector<std::string> lines;
    // Each line's width, as measured for the block's.
    std::vector<int> lineWidths;
    int width = 0;
    int height = 0;
    bool fits = false;
};

inline constexpr int kSmallestPixelSize = 8;
// Tall enough for any list; a label that keeps its size grows to its text.
inline constexpr int kUnboundedHeight = 1 << 20;

enum class WordSplit { Never, WhenTooLong };

// Lines no wider than maxWidth, broken at spaces and at explicit line breaks.
// Runs of spaces collapse and lines carry no leading or trailing space. A
// word wider than a line either overflows it or, with WordSplit::WhenTooLong,
// is split between characters.
std::vector<std::string> wrapText(std::string_view text, int maxWidth, int pixelSize, bool bold,
                                  WordSplit split, TextMeasure& measure);

// What of a text is laid out: at most kMostDrawnLines lines of at most
// kMostDrawnCharacters characters in all. A label can hold whatever a server
// sent (a 10 MiB reply, say); drawing all of it would take gigabytes of
// surface and a minute of layout, and no screen shows more than this.
inline constexpr std::size_t kMostDrawnLines = 400;
inline constexpr std::size_t kMostDrawnCharacters = 8000;
std::string_view drawablePart(std::string_view text);

struct FitOptions {
    bool bold = false;
    // Wrapped to the box's width; otherwise one line per explicit line break.
    bool wrap = true;
    // Wrapped lines of even length rather than a full first line and a
    // short last one, as suits centred text.
    bool balance = false;
    int smallestPixelSize = kSmallestPixelSize;
};

// The text at the largest size from pixelSize down to the smallest at which
// it fits the box: pixelSize itself first, then by halving the sizes between
// (see largestFitting in the source for the one way this can differ from
// trying every size). Words are split only when no size fits whole words.
// When nothing fits, the block at the smallest size comes back with `fits`
// false.
TextBlock fitText(std::string_view text, int boxWidth, int boxHeight, int pixelSize,
                  const FitOptions& options, TextMeasure& measure);

}  // namespace velora::platform::present

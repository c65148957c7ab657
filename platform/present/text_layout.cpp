#include "platform/present/text_layout.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

#include "text/utf8.h"

namespace velora::platform::present {
namespace {

std::vector<std::string_view> splitParagraphs(std::string_view text) {
    std::vector<std::string_view> paragraphs;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') {
            paragraph.remove_suffix(1);
        }
        paragraphs.push_back(paragraph);
        if (end == std::string_view::npos) {
            return paragraphs;
        }
        start = end + 1;
    }
}

std::vector<std::string_view> splitWords(std::string_view paragraph) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        while (at < paragraph.size() && (paragraph[at] == ' ' || paragraph[at] == '\t')) {
            ++at;
        }
        std::size_t end = at;
        while (end < paragraph.size() && paragraph[end] != ' ' && paragraph[end] != '\t') {
            ++end;
        }
        if (end > at) {
            words.push_back(paragraph.substr(at, end - at));
        }
        at = end;
    }
    return words;
}

// Pieces of a word, each as long as fits the width and at least one character.
std::vector<std::string> splitWord(std::string_view word, int maxWidth, int pixelSize, bool bold,
                                   TextMeasure& measure) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < word.size()) {
        std::size_t end = text::nextBoundary(word, start);
        while (end < word.size()) {
            const std::size_t longer = text::nextBoundary(word, end);
            if (measure.width(word.substr(start, longer - start), pixelSize, bold) > maxWidth) {
                break;
            }
            end = longer;
        }
        pieces.emplace_back(word.substr(start, end - start));
        start = end;
    }
    return pieces;
}

// The words of a paragraph as lines take them, words too wide for a line
// split when asked, each measured when a line first reaches it: a layout
// that stops at the box's height measures none of the rest.
class Tokens {
  public:
    Tokens(int maxWidth, int pixelSize, bool bold, WordSplit split, TextMeasure& measure)
        : maxWidth_(maxWidth),
          pixelSize_(pixelSize),
          bold_(bold),
          split_(split),
          measure_(measure) {}

    // Whether a word wider than a line was met, and left whole.
    bool metTooWide() const { return metTooWide_; }

    void start(std::string_view paragraph) {
        words_ = splitWords(paragraph);
        nextWord_ = 0;
        text_.clear();
        width_.clear();
    }
    // Whether there is a token at `index`, reading words up to it.
    bool has(std::size_t index) {
        while (text_.size() <= index && nextWord_ < words_.size()) {
            const std::string_view word = words_[nextWord_++];
            // Lines are confirmed by measuring them whole, so a word's own
            // width only guides the guess, unless it may be wider than a line.
            int width = measure_.estimate(word, pixelSize_, bold_);
            if (static_cast<float>(width) >
                static_cast<float>(maxWidth_) -
                    kEstimateSlack * static_cast<float>(pixelSize_) *
                        static_cast<float>(text::codePointCount(word) + 1)) {
                width = measure_.width(word, pixelSize_, bold_);
            }
            metTooWide_ = metTooWide_ || (split_ == WordSplit::Never && width > maxWidth_);
            if (split_ == WordSplit::WhenTooLong && width > maxWidth_) {
                for (std::string& piece : splitWord(word, maxWidth_, pixelSize_, bold_, measure_)) {
                    width_.push_back(measure_.width(piece, pixelSize_, bold_));
                    text_.push_back(std::move(piece));
                }
            } else {
                width_.push_back(width);
                text_.emplace_back(word);
            }
        }
        return index < text_.size();
    }
    int width(std::size_t index) const { return width_[index]; }
    // The tokens from `first` on, `count` of them, with a space between each two.
    std::string line(std::size_t first, std::size_t count) const {
        std::string line = text_[first];
        for (std::size_t i = first + 1; i < first + count; ++i) {
            line += ' ';
            line += text_[i];
        }
        return line;
    }

  private:
    int maxWidth_;
    int pixelSize_;
    bool bold_;
    WordSplit split_;
    TextMeasure& measure_;
    std::vector<std::string_view> words_;
    std::size_t nextWord_ = 0;
    std::vector<std::string> text_;
    std::vector<int> width_;
    bool metTooWide_ = false;
};

// wrapText, stopping once there are more than `mostLines` lines: a size at
// which the text takes more lines than its box holds is not looked at further.
//
// A line takes the most words whose line fits, and at least one. Widths grow
// with every word added, so the line is found by measuring it around the
// count its words' own widths suggest, two or three measurements a line,
// rather than once for every word.
//
// `metTooWide`, when given, tells whether a word wider than a line was met
// (and, with WordSplit::Never, left whole).
std::vector<std::string> wrapLines(std::string_view text, int maxWidth, int pixelSize, bool bold,
                                   WordSplit split, TextMeasure& measure, std::size_t mostLines,
                                   bool* metTooWide = nullptr) {
    std::vector<std::string> lines;
    Tokens tokens(maxWidth, pixelSize, bold, split, measure);
    struct Tell {
        bool* metTooWide;
        const Tokens& tokens;
        ~Tell() {
            if (metTooWide != nullptr) {
                *metTooWide = tokens.metTooWide();
            }
        }
    } tell{metTooWide, tokens};
    const int space =
        std::max(0, measure.width("x x", pixelSize, bold) - measure.width("xx", pixelSize, bold));
    for (std::string_view paragraph : splitParagraphs(text)) {
        if (lines.size() > mostLines) {
            return lines;
        }
        tokens.start(paragraph);
        if (!tokens.has(0)) {
            lines.emplace_back();
            continue;
        }
        for (std::size_t first = 0; tokens.has(first);) {
            if (lines.size() > mostLines) {
                return lines;
            }
            const auto fits = [&](std::size_t words) {
                return measure.width(tokens.line(first, words), pixelSize, bold) <= maxWidth;
            };
            std::size_t words = 1;
            for (int guess = tokens.width(first);
                 tokens.has(first + words) &&
                 (guess += space + tokens.width(first + words)) <= maxWidth;) {
                ++words;
            }
            if (words == 1 || fits(words)) {
                while (tokens.has(first + words) && fits(words + 1)) {
                    ++words;
                }
            } else {
                while (words > 1 && !fits(words)) {
                    --words;
                }
            }
            lines.push_back(tokens.line(first, words));
            first += words;
        }
    }
    return lines;
}

}  // namespace

std::vector<std::string> wrapText(std::string_view text, int maxWidth, int pixelSize, bool bold,
                                  WordSplit split, TextMeasure& measure) {
    return wrapLines(text, maxWidth, pixelSize, bold, split, measure,
                     std::numeric_limits<std::size_t>::max());
}

namespace {

// The widths measured so far in one layout, which asks for the same lines
// at one size after another and again while balancing them.
class RememberedWidths final : public TextMeasure {
  public:
    explicit RememberedWidths(TextMeasure& measure) : measure_(measure) {}

    int width(std::string_view utf8, int pixelSize, bool bold) override {
        key_.assign(reinterpret_cast<const char*>(&pixelSize), sizeof pixelSize);
        key_.push_back(bold ? '1' : '0');
        key_.append(utf8);
        if (const auto known = widths_.find(key_); known != widths_.end()) {
            return known->second;
        }
        const int measured = measure_.width(utf8, pixelSize, bold);
        widths_.emplace(key_, measured);
        return measured;
    }
    int estimate(std::string_view utf8, int pixelSize, bool bold) override {
        return measure_.estimate(utf8, pixelSize, bold);
    }
    int lineHeight(int pixelSize, bool bold) override {
        return measure_.lineHeight(pixelSize, bold);
    }

  private:
    TextMeasure& measure_;
    std::unordered_map<std::string, int> widths_;
    std::string key_;
};

TextBlock measureBlock(std::vector<std::string> lines, int pixelSize, bool bold, int boxWidth,
                       int boxHeight, TextMeasure& measure) {
    TextBlock block;
    block.pixelSize = pixelSize;
    block.lineWidths.reserve(lines.size());
    for (const std::string& line : lines) {
        block.lineWidths.push_back(measure.width(line, pixelSize, bold));
        block.width = std::max(block.width, block.lineWidths.back());
    }
    block.height = static_cast<int>(lines.size()) * measure.lineHeight(pixelSize, bold);
    block.lines = std::move(lines);
    block.fits = block.width <= boxWidth && block.height <= boxHeight;
    return block;
}

std::vector<std::string> singleLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::string_view paragraph : splitParagraphs(text)) {
        lines.emplace_back(paragraph);
    }
    return lines;
}

// The narrowest width at which the block keeps its number of lines.
TextBlock balanced(std::string_view text, TextBlock block, int boxWidth, int boxHeight, bool bold,
                   TextMeasure& measure) {
    const std::size_t count = block.lines.size();
    int low = 1;
    int high = boxWidth;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (wrapText(text, middle, block.pixelSize, bold, WordSplit::Never, measure).size() <=
            count) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    TextBlock narrow =
        measureBlock(wrapText(text, high, block.pixelSize, bold, WordSplit::Never, measure),
                     block.pixelSize, bold, boxWidth, boxHeight, measure);
    return narrow.fits && narrow.lines.size() == count ? narrow : block;
}

// The block at the largest size below `above`, down to `smallest`, at
// which `tryAt` says the text fits, or one that does not fit. A text that
// fits at a size fits at every smaller one, so the sizes are halved rather
// than walked: the smallest is tried first, since a text too long for it
// (a server's page in a status line, say) fits at none, and then about four
// in between instead of every one. Only where a pixel's rounding makes a
// line at a larger size narrower than at the one below can this take a
// size a pixel smaller than the largest that fits.
template <typename TryAt>
TextBlock largestFitting(int above, int smallest, TryAt tryAt) {
    if (above <= smallest) {
        return {};
    }
    TextBlock found = tryAt(smallest);
    if (!found.fits) {
        return found;
    }
    int fitting = smallest;
    int failing = above;
    while (failing - fitting > 1) {
        const int middle = fitting + (failing - fitting) / 2;
        if (TextBlock block = tryAt(middle); block.fits) {
            found = std::move(block);
            fitting = middle;
        } else {
            failing = middle;
        }
    }
    return found;
}

}  // namespace

std::string_view drawablePart(std::string_view text) {
    std::size_t lines = 1;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); i = text::nextBoundary(text, i)) {
        if (characters == kMostDrawnCharacters || (text[i] == '\n' && lines == kMostDrawnLines)) {
            return text.substr(0, i);
        }
        ++characters;
        if (text[i] == '\n') {
            ++lines;
        }
    }
    return text;
}

TextBlock fitText(std::string_view text, int boxWidth, int boxHeight, int pixelSize,
                  const FitOptions& options, TextMeasure& fontMeasure) {
    RememberedWidths measure(fontMeasure);
    const int smallest = std::max(1, std::min(options.smallestPixelSize, pixelSize));
    auto layout = [&](int size, WordSplit split) {
        std::vector<std::string> lines =
            options.wrap ? wrapText(text, boxWidth, size, options.bold, split, measure)
                         : singleLines(text);
        return measureBlock(std::move(lines), size, options.bold, boxWidth, boxHeight, measure);
    };
    // The same when the block only matters if it fits: wrapping stops at the
    // first line past the box's height, so that trying a size costs what the
    // box holds rather than what the text is. `metTooWide` as for wrapLines.
    auto tryLayout = [&](int size, WordSplit split, bool& metTooWide) {
        metTooWide = true;
        const int lineHeight = measure.lineHeight(size, options.bold);
        if (!options.wrap || lineHeight <= 0) {
            return layout(size, split);
        }
        const auto mostLines = static_cast<std::size_t>(std::max(0, boxHeight) / lineHeight);
        std::vector<std::string> lines =
            wrapLines(text, boxWidth, size, options.bold, split, measure, mostLines, &metTooWide);
        if (lines.size() > mostLines) {
            TextBlock overflowing;
            overflowing.pixelSize = size;
            return overflowing;
        }
        return measureBlock(std::move(lines), size, options.bold, boxWidth, boxHeight, measure);
    };
    // Whole words at any size read better than split ones at a larger size.
    const int largest = std::max(pixelSize, smallest);
    bool metTooWide = true;
    TextBlock block = tryLayout(largest, WordSplit::Never, metTooWide);
    if (!block.fits) {
        block = largestFitting(largest, smallest, [&](int size) {
            return tryLayout(size, WordSplit::Never, metTooWide);
        });
    }
    if (block.fits) {
        if (options.wrap && options.balance && block.lines.size() > 1) {
            return balanced(text, std::move(block), boxWidth, boxHeight, options.bold, measure);
        }
        return block;
    }
    // `metTooWide` is now the smallest size's, the last tried. Where no word
    // was too wide there, splitting words changes nothing there, and at
    // larger sizes the text takes more lines.
    if (options.wrap && metTooWide) {
        if (TextBlock split = largestFitting(largest + 1, smallest,
                                             [&](int size) {
                                                 bool ignored = true;
                                                 return tryLayout(size, WordSplit::WhenTooLong,
                                                                  ignored);
                                             });
            split.fits) {
            return split;
        }
    }
    return layout(smallest, WordSplit::WhenTooLong);
}

}  // namespace velora::platform::present

#include "platform/sdl/text_layout.h"

#include <algorithm>

#include "text/utf8.h"

namespace velora::platform::sdl {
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

}  // namespace

std::vector<std::string> wrapText(std::string_view text, int maxWidth, int pixelSize, bool bold,
                                  WordSplit split, TextMeasure& measure) {
    std::vector<std::string> lines;
    for (std::string_view paragraph : splitParagraphs(text)) {
        std::string line;
        auto place = [&](std::string_view word) {
            if (line.empty()) {
                line = word;
                return;
            }
            std::string candidate = line + ' ';
            candidate += word;
            if (measure.width(candidate, pixelSize, bold) <= maxWidth) {
                line = std::move(candidate);
            } else {
                lines.push_back(std::move(line));
                line = word;
            }
        };
        for (std::string_view word : splitWords(paragraph)) {
            if (split == WordSplit::WhenTooLong &&
                measure.width(word, pixelSize, bold) > maxWidth) {
                for (const std::string& piece :
                     splitWord(word, maxWidth, pixelSize, bold, measure)) {
                    place(piece);
                }
            } else {
                place(word);
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

TextBlock measureBlock(std::vector<std::string> lines, int pixelSize, bool bold, int boxWidth,
                       int boxHeight, TextMeasure& measure) {
    TextBlock block;
    block.pixelSize = pixelSize;
    for (const std::string& line : lines) {
        block.width = std::max(block.width, measure.width(line, pixelSize, bold));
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
                  const FitOptions& options, TextMeasure& measure) {
    const int smallest = std::max(1, std::min(options.smallestPixelSize, pixelSize));
    auto layout = [&](int size, WordSplit split) {
        std::vector<std::string> lines =
            options.wrap ? wrapText(text, boxWidth, size, options.bold, split, measure)
                         : singleLines(text);
        return measureBlock(std::move(lines), size, options.bold, boxWidth, boxHeight, measure);
    };
    // Whole words at any size read better than split ones at a larger size.
    for (WordSplit split : {WordSplit::Never, WordSplit::WhenTooLong}) {
        for (int size = std::max(pixelSize, smallest); size >= smallest; --size) {
            TextBlock block = layout(size, split);
            if (!block.fits) {
                continue;
            }
            if (options.wrap && options.balance && split == WordSplit::Never &&
                block.lines.size() > 1) {
                return balanced(text, std::move(block), boxWidth, boxHeight, options.bold, measure);
            }
            return block;
        }
        if (!options.wrap) {
            break;
        }
    }
    return layout(smallest, WordSplit::WhenTooLong);
}

}  // namespace velora::platform::sdl

#include "text/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace velora::text {
namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the valid sequence starting at `i`, or 0 when it is not valid.
std::size_t validSequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char min = 0x80;
    unsigned char max = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            min = 0xA0;  // overlong
        } else if (lead == 0xED) {
            max = 0x9F;  // surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            min = 0x90;  // overlong
        } else if (lead == 0xF4) {
            max = 0x8F;  // past U+10FFFF
        }
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < min || second > max) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!isContinuation(static_cast<unsigned char>(text[i + k]))) {
            return 0;
        }
    }
    return length;
}

// Past the well-formed text at `i`: ASCII eight bytes at a time, up to the
// first byte that is not, and the two-byte sequences of Turkish letters on the spot,
// as a server's text is mostly both. Stops at the first sequence that needs
// the whole check, or at the end.
std::size_t skipCommon(std::string_view text, std::size_t i) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            if (std::endian::native != std::endian::little || i + 8 > size) {
                ++i;
                continue;
            }
            std::uint64_t eight = 0;
            std::memcpy(&eight, bytes + i, 8);
            const std::uint64_t high = eight & kHighBits;
            // To the first byte that is not ASCII, or past all eight.
            i += high == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(high)) / 8;
        } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && isContinuation(bytes[i + 1])) {
            i += 2;
        } else {
            break;
        }
    }
    return i;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while ((i = skipCommon(bytes, i)) < bytes.size()) {
        const std::size_t length = validSequenceLength(bytes, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string toValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Valid bytes are copied a run at a time, up to each broken sequence.
    std::size_t run = 0;
    std::size_t i = 0;
    while ((i = skipCommon(text, i)) < text.size()) {
        const std::size_t length = validSequenceLength(text, i);
        if (length != 0) {
            i += length;
            continue;
        }
        out.append(text.substr(run, i - run));
        out += kReplacementCharacter;
        ++i;
        // The rest of a broken sequence is one error, not several.
        while (i < text.size() && isContinuation(static_cast<unsigned char>(text[i])) &&
               validSequenceLength(text, i) == 0) {
            ++i;
        }
        run = i;
    }
    out.append(text.substr(run));
    return out;
}

std::size_t codePointCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) {
        if (!isContinuation(static_cast<unsigned char>(c))) {
            ++count;
        }
    }
    return count;
}

std::size_t bytesOfCodePoints(std::string_view utf8, std::size_t count) {
    std::size_t at = 0;
    for (; at < utf8.size() && count > 0; --count) {
        at = nextBoundary(utf8, at);
    }
    return at;
}

std::size_t nextBoundary(std::string_view utf8, std::size_t at) {
    if (at >= utf8.size()) {
        return utf8.size();
    }
    ++at;
    while (at < utf8.size() && isContinuation(static_cast<unsigned char>(utf8[at]))) {
        ++at;
    }
    return at;
}

std::size_t previousBoundary(std::string_view utf8, std::size_t at) {
    if (at == 0) {
        return 0;
    }
    return boundaryAtOrBefore(utf8, at - 1);
}

std::size_t boundaryAtOrBefore(std::string_view utf8, std::size_t at) {
    if (at >= utf8.size()) {
        return utf8.size();
    }
    while (at > 0 && isContinuation(static_cast<unsigned char>(utf8[at]))) {
        --at;
    }
    return at;
}

char32_t codePointAt(std::string_view utf8, std::size_t at) {
    if (at >= utf8.size()) {
        return U'\uFFFD';
    }
    const std::size_t length = validSequenceLength(utf8, at);
    if (length == 0) {
        return U'\uFFFD';
    }
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(utf8[at]) & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k) {
        value = (value << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
    }
    return value;
}

bool containsControlCharacter(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size(); at = nextBoundary(utf8, at)) {
        const char32_t c = codePointAt(utf8, at);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            return true;
        }
    }
    return false;
}

}  // namespace velora::text

#include "text/turkish_match.h"

#include <cstddef>

#include "text/utf8.h"

namespace velora::text {
namespace {

bool isApostrophe(char32_t c) {
    return c == U'\'' || c == U'`' || c == U'\u00B4' || c == U'\u02BC' || c == U'\u2018' ||
           c == U'\u2019';
}

// Letters and digits of any script count; the marks are those of ASCII, of
// Latin-1 and of the punctuation, symbol and CJK punctuation blocks, which is
// where quotes, dashes and the like live.
bool isWordCharacter(char32_t c) {
    if (c < 0x80) {
        return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    }
    if (c < 0xC0 || c == U'\u00D7' || c == U'\u00F7') {
        return false;
    }
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
        (c >= 0xFE10 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF20) || c == 0xFFFD) {
        return false;
    }
    return true;
}

char32_t foldLetter(char32_t c) {
    switch (c) {
        case U'I':
            return U'ı';
        case U'İ':
            return U'i';
        case U'â':
        case U'Â':
            return U'a';
        case U'î':
        case U'Î':
            return U'i';
        case U'û':
        case U'Û':
            return U'u';
        case U'Ğ':
            return U'ğ';
        case U'Ş':
            return U'ş';
        default:
            break;
    }
    if (c >= U'A' && c <= U'Z') {
        return c + (U'a' - U'A');
    }
    // Latin-1's capitals, Ç, Ö and Ü among them, sit 0x20 below their small letters.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return c + 0x20;
    }
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u32string codePoints(std::string_view utf8) {
    std::u32string out;
    for (std::size_t at = 0; at < utf8.size(); at = nextBoundary(utf8, at)) {
        out += codePointAt(utf8, at);
    }
    return out;
}

bool isVowel(char32_t c) {
    return c == U'a' || c == U'e' || c == U'ı' || c == U'i' || c == U'o' || c == U'ö' ||
           c == U'u' || c == U'ü';
}

bool isNarrowVowel(char32_t c) {
    return c == U'ı' || c == U'i' || c == U'u' || c == U'ü';
}

// The voiced consonant a final p, ç, t or k becomes before a vowel; the
// consonant itself when it does not soften. After n, k becomes g (renk → rengi).
char32_t softened(char32_t last, char32_t before) {
    switch (last) {
        case U'p':
            return U'b';
        case U'ç':
            return U'c';
        case U't':
            return U'd';
        case U'k':
            return before == U'n' ? U'g' : U'ğ';
        default:
            return last;
    }
}

bool startsWith(const std::u32string& word, const std::u32string& prefix) {
    return word.size() >= prefix.size() && word.compare(0, prefix.size(), prefix) == 0;
}

// Whether `word` is `base` followed by at least a vowel, as a stem whose
// last syllable changed is only ever followed.
bool startsWithBeforeVowel(const std::u32string& word, const std::u32string& base) {
    return word.size() > base.size() && startsWith(word, base) && isVowel(word[base.size()]);
}

}  // namespace

std::string foldTurkish(std::string_view text) {
    std::string out;
    bool inWord = false;
    bool inSuffix = false;
    for (std::size_t at = 0; at < text.size(); at = nextBoundary(text, at)) {
        const char32_t c = codePointAt(text, at);
        if (inSuffix) {
            if (isWordCharacter(c)) {
                continue;
            }
            inSuffix = false;
        }
        if (inWord && isApostrophe(c)) {
            inSuffix = true;
            continue;
        }
        if (!isWordCharacter(c)) {
            inWord = false;
            continue;
        }
        if (!inWord && !out.empty()) {
            out += ' ';
        }
        appendUtf8(out, foldLetter(c));
        inWord = true;
    }
    return out;
}

std::vector<std::string> turkishWords(std::string_view text) {
    const std::string folded = foldTurkish(text);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < folded.size()) {
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos) {
            end = folded.size();
        }
        words.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

bool hasStem(std::string_view word, std::string_view stem) {
    const std::u32string w = codePoints(word);
    const std::u32string s = codePoints(stem);
    if (s.empty()) {
        return false;
    }
    if (startsWith(w, s)) {
        return true;
    }
    const std::size_t n = s.size();
    const char32_t last = s[n - 1];
    const char32_t soft = softened(last, n >= 2 ? s[n - 2] : U'\0');
    if (soft != last && startsWithBeforeVowel(w, s.substr(0, n - 1) + soft)) {
        return true;
    }
    // A narrow vowel between the last two consonants falls out before a vowel
    // (burun → burnu), but only in a stem of more than one syllable.
    if (n >= 4 && !isVowel(last) && isNarrowVowel(s[n - 2]) && !isVowel(s[n - 3])) {
        bool earlierVowel = false;
        for (std::size_t i = 0; i + 3 < n; ++i) {
            earlierVowel = earlierVowel || isVowel(s[i]);
        }
        if (earlierVowel) {
            const std::u32string kept = s.substr(0, n - 2);
            if (startsWithBeforeVowel(w, kept + last) ||
                (soft != last && startsWithBeforeVowel(w, kept + soft))) {
                return true;
            }
        }
    }
    return false;
}

namespace {

// Whether the phrase's stems from `next` on each begin a word not yet taken
// by an earlier stem; a stem may begin several words, so a wrong pick backs off.
bool matchesFrom(const std::vector<std::string>& stems, std::size_t next,
                 const std::vector<std::string>& words, std::vector<bool>& taken) {
    if (next == stems.size()) {
        return true;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (taken[i] || !hasStem(words[i], stems[next])) {
            continue;
        }
        taken[i] = true;
        if (matchesFrom(stems, next + 1, words, taken)) {
            return true;
        }
        taken[i] = false;
    }
    return false;
}

}  // namespace

bool statesPhrase(std::string_view text, std::string_view phrase) {
    const std::vector<std::string> stems = turkishWords(phrase);
    if (stems.empty()) {
        return false;
    }
    const std::vector<std::string> words = turkishWords(text);
    std::vector<bool> taken(words.size(), false);
    return matchesFrom(stems, 0, words, taken);
}

}  // namespace velora::text

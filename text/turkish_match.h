#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velora::text {

// Comparing Turkish texts as a reader does, not byte by byte: "İSTANBUL'DA"
// and "istanbul" name the same place, "kâr" and "kar" are one word to a
// reader who does not type circumflexes, and "yağmurluğu" is "yağmurluk" with
// a suffix. Everything here takes and gives UTF-8.

// The text in one canonical spelling: letters in lower case by the Turkish
// rules (I → ı, İ → i), circumflexes dropped (â → a, î → i, û → u), a suffix
// set off by an apostrophe dropped with it (Akmercan'a → akmercan), every
// other mark a break between words, and the words one blank apart.
std::string foldTurkish(std::string_view text);

// The words of foldTurkish(text), in order.
std::vector<std::string> turkishWords(std::string_view text);

// Whether the folded `word` is the folded `stem` with suffixes after it, as
// Turkish builds words: the stem itself, the stem's last consonant softened
// before a vowel (yağmurluk → yağmurluğu, kitap → kitabı, renk → rengi), or
// the narrow vowel of its last syllable dropped before a vowel (omuz → omzu,
// kayıp → kaybı). A short stem also begins unrelated words ("ada" begins
// "adam"), so a stem should be long enough to mean one thing.
bool hasStem(std::string_view word, std::string_view stem);

// Whether `text` states `phrase`: each word of the phrase, taken as a stem,
// begins its own word of the text. Order is free, as Turkish word order is:
// "Nevin ud çalar" and "udu Nevin çalar" both state "Nevin ud". A phrase of
// no words states nothing.
bool statesPhrase(std::string_view text, std::string_view phrase);

}  // namespace velora::text

#include "text/turkish_match.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velora::text {
namespace {

TEST(TurkishMatch, FoldsCaseMarksAndSuffixesAsATurkishReaderReads) {
    struct Case {
        std::string_view text;
        std::string_view folded;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"DİZİ", "dizi"},
        {"IŞIK", "ışık"},
        {"İi Iı", "ii ıı"},
        {"ÇĞÖŞÜ çğöşü", "çğöşü çğöşü"},
        {"Âşık kâr Kâzım", "aşık kar kazım"},
        {"hâlâ yerinde, îman, Ûmit", "hala yerinde iman umit"},
        {"İSTANBUL'DA", "istanbul"},
        {"Akmercan'a döndü", "akmercan döndü"},
        {"Nevin’in udu", "nevin udu"},
        {"Velora II'nin güvertesi", "velora ıı güvertesi"},
        {"Ada'nın'ki", "ada"},
        {"'Velora'", "velora"},
        {"  Ada  ile\tKaan ", "ada ile kaan"},
        {"Kâr-zarar! (önemli)", "kar zarar önemli"},
        {"“Velora'nın çanına bak.”", "velora çanına bak"},
        {"%51 — 1958–1966", "51 1958 1966"},
        {"saat 00.30'da", "saat 00 30"},
        {"N.H. 1967", "n h 1967"},
        {"Élan", "élan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(foldTurkish(c.text), c.folded) << c.text;
    }
}

TEST(TurkishMatch, SplitsFoldedWords) {
    EXPECT_EQ(turkishWords("Rıza'nın eşi, Melek!"),
              (std::vector<std::string>{"rıza", "eşi", "melek"}));
    EXPECT_TRUE(turkishWords(" .,;' ").empty());
}

TEST(TurkishMatch, FindsAStemUnderItsSuffixes) {
    struct Case {
        std::string_view word;
        std::string_view stem;
        bool has;
    };
    const Case cases[] = {
        {"udla", "ud", true},
        {"ud", "ud", true},
        {"yağmurluklu", "yağmurluk", true},
        {"yağmurluğu", "yağmurluk", true},  // k softens to ğ
        {"kitabı", "kitap", true},          // p to b
        {"ağacı", "ağaç", true},            // ç to c
        {"kaydı", "kayıt", true},           // the vowel drops and t softens
        {"rengi", "renk", true},            // k after n softens to g
        {"omzundan", "omuz", true},         // the narrow vowel drops
        {"ağzı", "ağız", true},
        {"kaybolan", "kayıp", true},
        {"burnu", "burun", true},
        {"adam", "ada", true},  // a short stem begins other words
        {"yağmur", "yağmurluk", false},
        {"yağmurluğ", "yağmurluk", false},  // a softened stem is followed by a vowel
        {"omz", "omuz", false},
        {"kzı", "kız", false},     // one syllable keeps its vowel
        {"kaza", "kazık", false},  // a dropped vowel needs the consonant after it
        {"çan", "can", false},
        {"ada", "", false},
        {"ılık", "ilik", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasStem(c.word, c.stem), c.has) << c.word << " / " << c.stem;
    }
}

TEST(TurkishMatch, TellsWhetherATextStatesAPhrase) {
    struct Case {
        std::string_view text;
        std::string_view phrase;
        bool states;
    };
    const Case cases[] = {
        {"Kazım Reis, sarı yağmurluklu adamı saat kaçta gördü?", "sarı yağmurluk", true},
        {"Tahsin'in sarı yağmurluğu nerede ele geçirildi?", "sarı yağmurluk", true},
        {"Kazım Reis, o gece birini saat kaçta gördü?", "sarı yağmurluk", false},
        {"Nevin'in gençliğinde udla çaldığı şarkıdan", "Nevin ud", true},
        {"Nevin Sarıçam hangi çalgıyı çalar?", "Nevin ud", false},
        {"Udu Nevin çalar", "nevin ud", true},
        {"İZMİR'İN LİMANI", "izmir liman", true},
        {"Orhan, Berfin'i kurtarırken omzundan vuruldu", "omuz vur", true},
        {"Ada ile Kaan", "ada ada", false},  // each stem needs a word of its own
        {"Ada ile Adalar", "ada ada", true},
        {"Fenerin lamba odasındaki levhanın arkasında", "lamba odası levha", true},
        {"Fenerin lamba odasında", "lamba odası levha", false},
        {"Bir şey", "", false},
        {"", "ada", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statesPhrase(c.text, c.phrase), c.states) << c.text << " / " << c.phrase;
    }
}

}  // namespace
}  // namespace velora::text

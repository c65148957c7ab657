#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "game/question_bank.h"
#include "text/turkish_match.h"

// A row that states another row's answer, as the premise of its question or
// as one of its options, teaches that answer to whoever plays a few games:
// the bank would then be answered from the bank, not from the series. An
// answer as such may recur (Tahsin Karakuşlu is right in several rows), so
// what must not recur is the fact: each case below is a row and the phrase,
// taken as Turkish stems in any order, that states what the row asks.

namespace velora::game {
namespace {

struct Fact {
    std::size_t row;
    std::string_view phrase;
};

// The first cases are facts that other rows once gave away, each with the
// phrase that did; a chain of rows that answered each other is now one row
// holding all of the chain's facts.
constexpr Fact kFacts[] = {
    {21, "velora yelkenli"},
    {21, "çan yelkenli"},
    {35, "Nevin ud"},
    {37, "Nevin Halit seç"},
    {50, "marina"},
    {134, "Defne hukuk"},
    {102, "Mert ayrıl"},
    {191, "Orhan Nurettin borç"},
    {195, "Orhan Sarnıçada"},
    {72, "53 kuruluş"},
    {90, "mühürlü zarf"},
    {92, "pirinç anahtar"},
    {93, "17 dolap"},
    {96, "sarı düğme"},
    {97, "kayıp saat"},
    {100, "tersane öğren"},
    {104, "Ada bavul"},
    {105, "Selma kasa"},
    {107, "Martı Adası fırtına"},
    {107, "çoban kulübe"},
    {93, "fabrika dolap"},
    {94, "Orhan fotoğraf"},
    {109, "2 milyon"},
    {110, "otel hesap çek"},
    {113, "Berfin Yusuf"},
    {97, "Rıza çekmece"},
    {97, "Rıza gözaltı"},
    {130, "Nermin tedavi"},
    {145, "Cem yangın"},
    {146, "Nevin itiraf"},
    {172, "sarı yağmurluk"},
    {176, "lamba odası levha"},
    {172, "Tahsin yağmurluk"},
    {172, "Tahsin boğuş"},
    {172, "Tahsin saat"},
    {198, "Kenan soğuk"},
    {222, "Vedat Berfin kaçır"},
    {225, "Orhan Berfin kurtar"},
    // Facts that merged rows or new rows now hold.
    {158, "Velora II"},
    {118, "Kaan Lodos"},
    {95, "tavla"},
    {141, "Nail tartış"},
    {132, "denizci bıçak"},
    {121, "inci küpe"},
    {190, "deniz kabuk"},
    {205, "Orhan fabrika"},
    {161, "fener yıkıl"},
    {140, "iftira dava"},
    {164, "Cem miras"},
    {61, "Kazım Efe"},
    {136, "kestane"},
    {115, "papatya"},
    {47, "pusula kolye"},
    {193, "Selim Kavaklı"},
    {191, "gümrük memur"},
    {75, "sır herkes öğren"},
    {33, "Nevin düğün hediye"},
    {171, "Kazım tehdit"},
    {175, "şifre tayfa"},
    {59, "Yusuf fotoğraf"},
    {209, "Berfin tıp"},
    // A fact an option elsewhere gave away (a distractor that boycotted the
    // paper by name), and facts that rewritten rows now hold.
    {65, "Erguvan Postası"},
    {44, "Feride hiç evlenme"},
    {90, "giden geri dön"},
    {143, "festival Tuzlabük"},
    {181, "fiyat rüşvet"},
};

std::string answerOf(const QuestionRow& row) {
    return row[kFirstOption + static_cast<std::size_t>(row[kAnswerLetter].front() - 'a')];
}

TEST(QuestionBankLeaks, EachGuardedFactIsStatedByItsRowAlone) {
    const QuestionBank bank = buildQuestionBank();
    for (const Fact& fact : kFacts) {
        ASSERT_LT(fact.row, bank.size());
        const QuestionRow& owner = bank[fact.row];
        EXPECT_TRUE(text::statesPhrase(owner[kQuestionText] + " " + answerOf(owner), fact.phrase))
            << "row " << fact.row << " no longer asks \"" << fact.phrase
            << "\": " << owner[kQuestionText];
        for (std::size_t other = 0; other < bank.size(); ++other) {
            if (other == fact.row) {
                continue;
            }
            const QuestionRow& row = bank[other];
            EXPECT_FALSE(text::statesPhrase(row[kQuestionText], fact.phrase))
                << "row " << other << " takes \"" << fact.phrase << "\", the answer of row "
                << fact.row << ", as its premise: " << row[kQuestionText];
            for (std::size_t option = kFirstOption; option < row.size(); ++option) {
                EXPECT_FALSE(
                    text::statesPhrase(row[kQuestionText] + " " + row[option], fact.phrase))
                    << "row " << other << " offers \"" << row[option] << "\", which states \""
                    << fact.phrase << "\", the answer of row " << fact.row;
            }
        }
    }
}

}  // namespace
}  // namespace velora::game

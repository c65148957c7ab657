#include "game/topluluk.h"

#include <algorithm>
#include <array>

#include "community/community.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "protocol/community_app.h"
#include "protocol/endpoints.h"
#include "protocol/question_key.h"

namespace velora::game {
namespace {

constexpr std::array<const char*, 4> kLetters = {"a", "b", "c", "d"};

// The right answer first, as the feed has it; start() moves it.
std::vector<QuestionRow> rowsOf(const std::vector<community::PublishedQuestion>& questions) {
    std::vector<QuestionRow> rows;
    rows.reserve(questions.size());
    for (const community::PublishedQuestion& q : questions) {
        rows.push_back({q.soru, kLetters[0], q.dogru, q.y1, q.y2, q.y3});
    }
    return rows;
}

std::vector<std::string> keysOf(const std::vector<community::PublishedQuestion>& questions) {
    std::vector<std::string> keys;
    keys.reserve(questions.size());
    for (const community::PublishedQuestion& q : questions) {
        keys.push_back(protocol::publishedQuestionKey(q.id));
    }
    return keys;
}

// Puts the right answer at one of the places of the answers there are,
// the wrong ones in their order round it; a wrong answer left empty stays
// last, so no blank card lies between two answers.
void place(QuestionRow& row, std::int32_t slotDrawn) {
    std::array<std::string, 3> wrong = {row[kFirstOption + 1], row[kFirstOption + 2],
                                        row[kFirstOption + 3]};
    std::int32_t given = 1;
    for (const std::string& text : wrong) {
        given += text.empty() ? 0 : 1;
    }
    std::stable_partition(wrong.begin(), wrong.end(),
                          [](const std::string& text) { return !text.empty(); });
    const std::int32_t slot = slotDrawn % given;
    const std::string right = row[kFirstOption];
    std::size_t next = 0;
    for (std::int32_t i = 0; i < 4; ++i) {
        row[kFirstOption + static_cast<std::size_t>(i)] = i == slot ? right : wrong[next++];
    }
    row[kAnswerLetter] = kLetters[static_cast<std::size_t>(slot)];
}

}  // namespace

topluluk::topluluk(protocol::ServerSettings server, community::Community& community)
    : oyun(std::move(server), &community, rowsOf(community.published.questions()),
           keysOf(community.published.questions()), protocol::communityAppOf(protocol::kApp)) {}

void topluluk::start() {
    for (QuestionRow& row : questionRows()) {
        place(row, engine().random().range(0, 4));
    }
    oyun::start();
}

}  // namespace velora::game

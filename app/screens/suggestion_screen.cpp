#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/looks/missing_field_mark.h"
#include "app/looks/unavailable_face.h"
#include "app/screens/screens.h"
#include "app/screens/ui.h"
#include "protocol/limits.h"
#include "scene/names.h"
#include "shell/butonlar.h"
#include "shell/geri.h"
#include "suggest/oner.h"

namespace velora::app {

using platform::Align;
using platform::Rect;
namespace theme = ui::theme;

namespace {

constexpr float kMargin = 30;
// 540 - 2 * 30 = 480, so full-width rows run from x = 30 to x = 510.
constexpr float kWidth = ui::kCanvasWidth - 2 * kMargin;
constexpr float kCaptionHeight = 24;
constexpr float kRowGap = 8;

// A form's question wraps, so all of it shows as it is typed; every review
// field wraps and shows all of someone else's text, at a smaller size if it
// must, since a moderator votes on what he reads there.
enum class Lines { One, Wrapped };

struct FieldRow {
    const char* name;
    const char* caption;
    const char* placeholder;
    std::size_t maxLength;
    float height;
    Lines lines;
};

// The form's fields top to bottom, and the review field that shows the same
// text of a pending suggestion. Each takes the quiz server's limit, in
// characters, so the player is stopped while typing and not by a refused
// request.
struct FieldPair {
    platform::TextInput* suggest::oner::*form;
    platform::TextInput* suggest::oner::*review;
    FieldRow formRow;
    FieldRow reviewRow;
    // The form cannot be sent with it empty.
    bool required;
};

constexpr float kFormQuestion = 116;
constexpr float kFormAnswer = ui::kTargetHeight;
// The same sum for the panel: 80 + (24 + 150 + 8) + 4 * (24 + 62 + 8) = 638, where the vote
// buttons begin.
constexpr float kReviewQuestion = 150;
constexpr float kReviewAnswer = 62;

const std::array<FieldPair, 5> kFields = {{
    {&suggest::oner::soru,
     &suggest::oner::kontrolsoru,
     {"soru", "Soru", "Sorunuzu yazın", protocol::kMaxQuestionLength, kFormQuestion,
      Lines::Wrapped},
     {"kontrolsoru", "Soru", "", protocol::kMaxQuestionLength, kReviewQuestion, Lines::Wrapped},
     true},
    {&suggest::oner::dogru,
     &suggest::oner::kontroldogru,
     {"dogru", "Doğru cevap", "Doğru cevabı yazın", protocol::kMaxAnswerLength, kFormAnswer,
      Lines::One},
     {"kontroldogru", "Doğru cevap", "", protocol::kMaxAnswerLength, kReviewAnswer, Lines::Wrapped},
     true},
    {&suggest::oner::y1,
     &suggest::oner::kontroly1,
     {"y1", "Yanlış cevap 1", "İlk yanlış cevap", protocol::kMaxAnswerLength, kFormAnswer,
      Lines::One},
     {"kontroly1", "Yanlış cevap 1", "", protocol::kMaxAnswerLength, kReviewAnswer, Lines::Wrapped},
     false},
    {&suggest::oner::y2,
     &suggest::oner::kontroly2,
     {"y2", "Yanlış cevap 2", "İkinci yanlış cevap", protocol::kMaxAnswerLength, kFormAnswer,
      Lines::One},
     {"kontroly2", "Yanlış cevap 2", "", protocol::kMaxAnswerLength, kReviewAnswer, Lines::Wrapped},
     false},
    {&suggest::oner::y3,
     &suggest::oner::kontroly3,
     {"y3", "Yanlış cevap 3", "Üçüncü yanlış cevap", protocol::kMaxAnswerLength, kFormAnswer,
      Lines::One},
     {"kontroly3", "Yanlış cevap 3", "", protocol::kMaxAnswerLength, kReviewAnswer, Lines::Wrapped},
     false},
}};

// A caption and its field from `y` on; `y` moves past them and the gap
// after them.
struct FieldParts {
    platform::TextLabel& caption;
    platform::TextInput& input;
};

FieldParts fieldRow(platform::Engine& engine, platform::Object* parent, const FieldRow& row,
                    float& y) {
    auto& caption = ui::label(engine, parent, std::string(row.name) + "Baslik",
                              {kMargin, y, kWidth, kCaptionHeight}, row.caption, theme::kMutedText,
                              {.size = 20, .align = Align::Left, .bold = true});
    const Rect rect{kMargin, y + kCaptionHeight, kWidth, row.height};
    y += kCaptionHeight + row.height + kRowGap;
    if (row.lines == Lines::Wrapped) {
        return {caption, ui::input(engine, parent, row.name, rect, row.placeholder, row.maxLength,
                                   ui::kWrappedField)};
    }
    return {caption, ui::input(engine, parent, row.name, rect, row.placeholder, row.maxLength)};
}

// One vote button: the controller member that receives the widget, and the controller method a
// press runs.
struct VoteSlot {
    const char* name;
    const char* caption;
    platform::Button* suggest::oner::*field;
    void (suggest::oner::*handler)();
};

// The order fills a grid of two columns row by row: the first two entries share the top row, the
// last two the bottom one.
constexpr std::array<VoteSlot, 4> kVotes = {{
    {"onayla", "Onayla", &suggest::oner::onayla, &suggest::oner::vOnayla},
    {"yanlis", "Yanlış", &suggest::oner::yanlis, &suggest::oner::vYanlis},
    {"soruldu", "Soruldu", &suggest::oner::soruldu, &suggest::oner::vSoruldu},
    {"atla", "Atla", &suggest::oner::atla, &suggest::oner::vAtla},
}};

// Upright, one column whose question field takes what height there is; on
// its side, the title, the question, its right answer and the first wrong
// one beside the rest. `split` is where the second pane begins.
ui::Flow formFlow(float questionTop, float questionBottom, float split) {
    using ui::Pane;
    return ui::Flow({{0, 76, 1, Pane::First},
                     {76, questionTop, 0, Pane::First},
                     {questionTop, questionBottom, 2, Pane::First},
                     {questionBottom, split, 0, Pane::First},
                     {split, split, 1, Pane::Second, true},
                     {split, 948, 0, Pane::Second},
                     {948, ui::kCanvasHeight, 1, Pane::Second}});
}

// Where the question's field lies and where its fourth row (the second
// wrong answer) begins, for fields of these heights.
struct Rows {
    float questionTop;
    float questionBottom;
    float split;
};

Rows rows(float question, float answer) {
    constexpr float kFirstRow = 80;
    const float questionTop = kFirstRow + kCaptionHeight;
    const float questionBottom = questionTop + question + 2;
    const float split = questionTop + question + kRowGap + 2 * (kCaptionHeight + answer + kRowGap);
    return {questionTop, questionBottom, split};
}

void buildForm(platform::Engine& engine, platform::Object& root, suggest::oner& controller,
               shell::butonlar& navigation) {
    ui::label(engine, &root, "baslik", {kMargin, 20, kWidth, 50}, "Soru Öner", theme::kAccent,
              {.size = 36, .bold = true});
    float y = 80;
    std::vector<looks::MissingFieldMark::Field> required;
    for (const FieldPair& pair : kFields) {
        const Rect field{kMargin, y + kCaptionHeight, kWidth, pair.formRow.height};
        platform::Object* rim =
            pair.required ? &ui::fieldRim(engine, &root, std::string(pair.formRow.name) + "Eksik",
                                          field, theme::kWarning)
                          : nullptr;
        FieldParts parts = fieldRow(engine, &root, pair.formRow, y);
        controller.*pair.form = &parts.input;
        if (rim != nullptr) {
            required.push_back({&parts.input, &parts.caption, rim});
        }
    }
    controller.gonder =
        &ui::button(engine, &root, scene::kSendButton, {kMargin, y, kWidth, ui::kTargetHeight},
                    "Soruyu Gönder", [&controller] { controller.sorugonder(); })
             .button;
    controller.durum = &ui::label(engine, &root, "durum", {kMargin, y + 76, kWidth, 60},
                                  "Soru ve doğru cevap zorunludur.", theme::kText, {.size = 22});
    root.add<looks::MissingFieldMark>(*controller.durum, std::string(suggest::oner::kFillInMessage),
                                      std::move(required), theme::kWarning);
    ui::button(
        engine, &root, "kontrolbuton", {kMargin, y + 142, kWidth, ui::kTargetHeight},
        "Bekleyen Soruları Oyla", [&controller] { controller.kontrolbuton(); }, theme::kSurface,
        theme::kText);
    ui::button(
        engine, &root, "geri", {kMargin, y + 222, kWidth, ui::kTargetHeight}, "Ana Menü",
        [&navigation] { navigation.geri(); }, theme::kSurface, theme::kText);
}

// The review panel covers the form; it starts hidden and the form's
// kontrolbuton opens it.
void buildReviewPanel(platform::Engine& engine, platform::Object& root, suggest::oner& controller) {
    controller.kontrolpanel = &ui::panel(
        engine, &root, "kontrolpanel", {0, 0, ui::kCanvasWidth, ui::kCanvasHeight}, theme::kPanel);
    platform::Object* panel = &controller.kontrolpanel->object();
    const Rows review = rows(kReviewQuestion, kReviewAnswer);
    ui::layoutOf(root).use(*panel,
                           formFlow(review.questionTop, review.questionBottom, review.split));
    ui::label(engine, panel, "kontrolBaslik", {kMargin, 20, kWidth, 50}, "Soru Denetimi",
              theme::kAccent, {.size = 36, .bold = true});
    float y = 80;
    for (const FieldPair& pair : kFields) {
        platform::TextInput& field = fieldRow(engine, panel, pair.reviewRow, y).input;
        // The fetch writes these and nothing reads them back.
        field.setReadOnly(true);
        controller.*pair.review = &field;
    }
    constexpr float kGap = 12;
    constexpr float kVoteHeight = ui::kTargetHeight;
    constexpr float kVoteWidth = (kWidth - kGap) / 2;
    for (std::size_t i = 0; i < kVotes.size(); ++i) {
        const VoteSlot& vote = kVotes[i];
        const Rect rect{kMargin + static_cast<float>(i % 2) * (kVoteWidth + kGap),
                        y + static_cast<float>(i / 2) * (kVoteHeight + kGap), kVoteWidth,
                        kVoteHeight};
        auto parts = ui::button(engine, panel, vote.name, rect, vote.caption,
                                [&controller, handler = vote.handler] { (controller.*handler)(); });
        // Off until a fetch has shown a question.
        parts.button.setInteractable(false);
        root.add<looks::UnavailableFace>(
            parts.button, parts.caption,
            looks::UnavailableFace::Colours{theme::kOffFace, theme::kOffInk});
        controller.*vote.field = &parts.button;
    }
    y += 2 * (kVoteHeight + kGap);
    controller.kontroldurum = &ui::label(engine, panel, "kontroldurum", {kMargin, y, kWidth, 44},
                                         "", platform::kGray, {.size = 24});
    ui::button(
        engine, panel, "kontrolgeri", {kMargin, y + 50, kWidth, ui::kTargetHeight}, "Forma Dön",
        [&controller] { controller.kontrolgeri(); }, theme::kSurface, theme::kText);
}

}  // namespace

void buildSuggestionScreen(platform::Engine& engine, const ScreenContext& context) {
    const Rows form = rows(kFormQuestion, kFormAnswer);
    platform::Object& root = ui::screenRoot(
        engine, "onerEkran", formFlow(form.questionTop, form.questionBottom, form.split));
    auto& controller = root.add<suggest::oner>(context.server);
    auto& navigation = root.add<shell::butonlar>(context.storeLink);
    root.add<shell::geri>();
    buildForm(engine, root, controller, navigation);
    buildReviewPanel(engine, root, controller);
}

}  // namespace velora::app

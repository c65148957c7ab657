#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>

#include "bench/instruction_count.h"
#include "game/question_bank.h"
#include "platform/present/text_layout.h"
#include "platform/sdl/font_library.h"

namespace {

using velora::platform::present::FitOptions;
using velora::platform::present::TextMeasure;
using velora::platform::sdl::FontLibrary;

// The game's font, counting what layout asks it to measure.
class CountingMeasure final : public TextMeasure {
  public:
    explicit CountingMeasure(FontLibrary& fonts) : fonts_(fonts) {}
    int width(std::string_view utf8, int pixelSize, bool bold) override {
        ++calls;
        bytes += utf8.size();
        return fonts_.width(utf8, pixelSize, bold);
    }
    int estimate(std::string_view utf8, int pixelSize, bool bold) override {
        return fonts_.estimate(utf8, pixelSize, bold);
    }
    int lineHeight(int pixelSize, bool bold) override { return fonts_.lineHeight(pixelSize, bold); }

    long calls = 0;
    long bytes = 0;

  private:
    FontLibrary& fonts_;
};

std::unique_ptr<FontLibrary> openFonts(benchmark::State& state) {
    std::string error;
    if (TTF_WasInit() == 0) {
        TTF_Init();
    }
    auto fonts = FontLibrary::load(error);
    if (fonts == nullptr) {
        state.SkipWithError(error.c_str());
    }
    return fonts;
}

// A server's text at the length layout takes at most, made of the bank's
// answers so that its words are Turkish ones.
std::string textAtTheCap() {
    const velora::game::QuestionBank bank = velora::game::buildQuestionBank();
    std::string text;
    for (std::size_t row = 0; text.size() < 8 * 1024; ++row) {
        text += bank[row % bank.size()][velora::game::kFirstOption] + " ";
    }
    return text.substr(0, 8 * 1024);
}

struct Box {
    int width;
    int height;
    int pixelSize;
    FitOptions options;
};

void fitEachTime(benchmark::State& state, const std::string& figure, std::string_view text,
                 const Box& box) {
    auto fonts = openFonts(state);
    if (fonts == nullptr) {
        return;
    }
    CountingMeasure measure(*fonts);
    velora::bench::countedLoop(state, figure, [&] {
        benchmark::DoNotOptimize(velora::platform::present::fitText(
            text, box.width, box.height, box.pixelSize, box.options, measure));
    });
    const double laidOut =
        static_cast<double>(state.iterations()) * static_cast<double>(text.size());
    state.counters["measured_bytes_per_byte"] = static_cast<double>(measure.bytes) / laidOut;
    state.counters["measure_calls"] =
        benchmark::Counter(static_cast<double>(measure.calls), benchmark::Counter::kAvgIterations);
}

// The longest question of the bank in the game screen's question card.
void BM_FitTheLongestQuestion(benchmark::State& state) {
    const velora::game::QuestionBank bank = velora::game::buildQuestionBank();
    std::string longest;
    for (const auto& row : bank) {
        if (row[velora::game::kQuestionText].size() > longest.size()) {
            longest = row[velora::game::kQuestionText];
        }
    }
    fitEachTime(state, "fit the longest question", longest,
                {440, 230, 30, {.bold = true, .balance = true}});
}
BENCHMARK(BM_FitTheLongestQuestion)->Unit(benchmark::kMicrosecond);

// 8 KB on the end panel's status line, where nothing that long fits: every
// size is tried, then the smallest is laid out with words split.
void BM_FitTextAtTheCapInAStatusLine(benchmark::State& state) {
    fitEachTime(state, "fit 8 KB in a status line", textAtTheCap(), {500, 80, 22, {}});
}
BENCHMARK(BM_FitTextAtTheCapInAStatusLine)->Unit(benchmark::kMillisecond);

// 8 KB in a list that keeps its size and grows downwards: one layout.
void BM_FitTextAtTheCapInAList(benchmark::State& state) {
    fitEachTime(state, "fit 8 KB in a list", textAtTheCap(),
                {500, 1 << 20, 24, {.smallestPixelSize = 24}});
}
BENCHMARK(BM_FitTextAtTheCapInAList)->Unit(benchmark::kMillisecond);

}  // namespace

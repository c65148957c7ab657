#include "platform/sdl/text_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/font_library.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/widgets.h"
#include "tests/platform/sdl/sdl_test_support.h"
#include "tests/support/reused_slot.h"
#include "tests/support/test_engine.h"

namespace velora::platform::sdl {
namespace {

// Draws into a plain surface with SDL's software renderer: no window needed.
class TextCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        std::string error;
        fonts_ = FontLibrary::load(error);
        ASSERT_NE(fonts_, nullptr) << error;
        scene_ = std::make_unique<SceneRenderer>(renderer_, *fonts_, Theme{});
    }
    // Users go before what they use: the scene draws with the fonts and the renderer, and the
    // renderer draws into the surface. The pointers to the last two are null if SetUp failed
    // early.
    void TearDown() override {
        scene_.reset();
        fonts_.reset();
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        if (surface_ != nullptr) {
            SDL_FreeSurface(surface_);
        }
    }

    // A total that is not reset between draws, so tests compare it before and after a change.
    std::uint64_t builds() { return scene_->textCache().builds(); }
    void draw(float scale = 1) { scene_->draw(t_.engine, {}, {}, scale); }

    // As the first member, SDL_ttf starts before the fonts are loaded and stops after all the
    // others are gone.
    testing::TtfSession ttf_;
    velora::testing::TestEngine t_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<SceneRenderer> scene_;
};

TEST_F(TextCacheTest, BuildsATextureOnlyWhenTextColourOrSizeChange) {
    TextLabel* label = nullptr;
    TextLabel* caption = nullptr;
    Object* panel = nullptr;
    t_.engine.registerScreen(0, [&](Engine& e) {
        Object& root = e.create("root");
        root.rect = {0, 0, 540, 960};
        root.add<Image>(Color{0.2f, 0.06f, 0.13f, 1});
        Object& question = e.create("soru", &root);
        question.rect = {40, 100, 460, 200};
        label = &question.add<TextLabel>("Velora'nın yönetmeni kimdir?");
        panel = &e.create("panel", &root);
        panel->rect = {40, 400, 460, 300};
        panel->add<Panel>(Color{0.1f, 0.05f, 0.1f, 1});
        Object& send = e.create("gonder", panel);
        send.rect = {60, 500, 420, 64};
        send.add<Button>();
        caption = &send.add<TextLabel>("Gönder", kBlack);
        Object& nick = e.create("nick", panel);
        nick.rect = {60, 420, 420, 60};
        nick.add<TextInput>("Adını yaz", 20);
    });
    t_.engine.loadNow(0);

    draw();
    const std::uint64_t first = builds();
    EXPECT_EQ(first, 3u) << "the label, the caption and the field";

    struct Step {
        const char* what;
        std::function<void()> change;
        float scale;
        std::uint64_t added;
    };
    const Step steps[] = {
        {"nothing changed", [] {}, 1, 0},
        {"the same text again", [&] { label->setText("Velora'nın yönetmeni kimdir?"); }, 1, 0},
        {"new text", [&] { label->setText("Velora hangi kanalda yayınlandı?"); }, 1, 1},
        {"new colour", [&] { caption->setColor(kGreen); }, 1, 1},
        {"the same colour again", [&] { caption->setColor(kGreen); }, 1, 0},
        {"a hidden panel keeps its texts", [&] { panel->setActive(false); }, 1, 0},
        {"shown again, nothing is rebuilt", [&] { panel->setActive(true); }, 1, 0},
        {"a new scale resizes every text", [] {}, 2, 3},
        {"and stays", [] {}, 2, 0},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = builds();
        step.change();
        draw(step.scale);
        draw(step.scale);
        EXPECT_EQ(builds() - before, step.added) << step.what;
    }

    const std::size_t cached = scene_->textCache().size();
    t_.engine.destroy(*panel);
    t_.frame();
    draw(2);
    EXPECT_EQ(scene_->textCache().size(), cached - 2) << "the panel's texts go with it";
}

TEST_F(TextCacheTest, AScreenShownAgainBuildsNoneOfItsTextsAndLooksTheSame) {
    const auto screen = [](const char* title, const char* button) {
        return [=](Engine& e) {
            Object& root = e.create("root");
            root.rect = {0, 0, 540, 960};
            root.add<Image>(Color{0.2f, 0.06f, 0.13f, 1});
            Object& heading = e.create("baslik", &root);
            heading.rect = {40, 100, 460, 200};
            heading.add<TextLabel>(title);
            Object& press = e.create("basla", &root);
            press.rect = {60, 500, 420, 64};
            press.add<Button>();
            press.add<TextLabel>(button, kBlack);
        };
    };
    t_.engine.registerScreen(0, screen("Velora'nın yönetmeni kimdir?", "Başla"));
    t_.engine.registerScreen(1, screen("Liderlik tablosu", "Ana Menü"));
    const auto shown = [&](int id) {
        t_.engine.loadNow(id);
        draw();
        SDL_RenderFlush(renderer_);
        const auto* pixels = static_cast<const std::uint8_t*>(surface_->pixels);
        return std::vector<std::uint8_t>(pixels, pixels + surface_->pitch * surface_->h);
    };
    const std::vector<std::uint8_t> first = shown(0);
    shown(1);
    const std::uint64_t built = builds();
    EXPECT_EQ(shown(0), first);
    shown(1);
    EXPECT_EQ(builds(), built);
}

TEST_F(TextCacheTest, KeepsTheTexturesOfGoneWidgetsUpToItsBound) {
    TextCache cache(renderer_, *fonts_);
    TextSpec look;
    look.boxWidth = 500;
    look.boxHeight = 200;
    look.pixelSize = 48;
    const auto text = [](int i) { return "Soru " + std::to_string(i); };
    constexpr int kCount = 60;
    std::size_t bytes = 0;
    for (int i = 0; i < kCount; ++i) {
        {
            const TextLabel label(text(i));
            const RenderedText& rendered = cache.get(label, text(i), look);
            bytes += static_cast<std::size_t>(rendered.width * rendered.height * 4);
        }
        // Gone one by one, each younger than the last.
        cache.sweep();
    }
    ASSERT_GT(bytes, TextCache::kMostKeptBytes) << "the texts must overflow the bound";
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_LE(cache.keptBytes(), TextCache::kMostKeptBytes);
    EXPECT_GT(cache.kept(), 0u);
    EXPECT_LT(cache.kept(), static_cast<std::size_t>(kCount));

    struct Case {
        const char* what;
        int text;
        std::optional<Color> outline;
        std::uint64_t built;
    };
    const Case cases[] = {
        {"the newest, kept", kCount - 1, std::nullopt, 0},
        {"the oldest, let go", 0, std::nullopt, 1},
        {"a kept text in another look", kCount - 2, kBlack, 1},
    };
    for (const Case& c : cases) {
        TextSpec asked = look;
        asked.outline = c.outline;
        const std::uint64_t before = cache.builds();
        const TextLabel label(text(c.text));
        const RenderedText& rendered = cache.get(label, text(c.text), asked);
        EXPECT_EQ(cache.builds() - before, c.built) << c.what;
        EXPECT_NE(rendered.texture, nullptr) << c.what;
        EXPECT_EQ(rendered.block.lines, std::vector<std::string>{text(c.text)}) << c.what;
    }
}

TEST_F(TextCacheTest, AWidgetAtAReusedAddressGetsItsOwnTexture) {
    // A separate cache, so the count starts from nothing drawn by the scene.
    TextCache cache(renderer_, *fonts_);
    TextSpec look;
    look.boxWidth = 300;
    look.boxHeight = 60;
    look.pixelSize = 24;
    // Both labels are at their first revision, in the same place.
    velora::testing::ReusedSlot<TextLabel> slot;
    const TextLabel& first = slot.make("ilk");
    cache.get(first, first.text(), look);
    // Same widget, text and look, so this call must be answered from the cache.
    cache.get(first, first.text(), look);
    EXPECT_EQ(cache.builds(), 1u);

    // The new label takes the place of the first, which must not be used from here on. A cache
    // that went by address and revision alone would return the texture of "ilk", so the lines are
    // checked as well as the count.
    const TextLabel& second = slot.make("ikinci");
    const RenderedText& rendered = cache.get(second, second.text(), look);
    EXPECT_EQ(cache.builds(), 2u);
    EXPECT_EQ(rendered.block.lines, std::vector<std::string>{"ikinci"});
}

TEST_F(TextCacheTest, DrawsShapesAndTextWhereTheScreenPutsThem) {
    t_.engine.registerScreen(0, [&](Engine& e) {
        Object& root = e.create("root");
        root.rect = {0, 0, 540, 960};
        root.add<Image>(Color{0, 0, 1, 1});
        Object& box = e.create("box", &root);
        box.rect = {100, 100, 100, 100};
        box.add<Image>(kRed);
        Object& word = e.create("word", &root);
        word.rect = {0, 400, 540, 100};
        word.add<TextLabel>("İŞÇİ", kWhite, TextStyle{.size = 80, .bold = true});
    });
    t_.engine.loadNow(0);
    draw();
    // SDL's renderer may hold its drawing commands back; presenting carries them out, so the
    // surface is read only after it.
    SDL_RenderPresent(renderer_);

    auto pixel = [&](int x, int y) {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface_->format, &r, &g, &b);
        return SDL_Color{r, g, b, 255};
    };
    // The middle of the red box, which spans 100 to 200 both ways. The second point is on the same
    // row but beyond the box, where the blue background shows.
    const SDL_Color inside = pixel(150, 150);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.b, 0);
    const SDL_Color outside = pixel(300, 150);
    EXPECT_EQ(outside.r, 0);
    EXPECT_EQ(outside.b, 255);
    int lit = 0;
    for (int y = 400; y < 500; ++y) {
        for (int x = 0; x < 540; ++x) {
            // The background has no red and the red box ends far above these rows, so a high red
            // value here can come only from the white letters.
            lit += pixel(x, y).r > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 1000) << "the word is drawn in white across its box";
}

}  // namespace
}  // namespace velora::platform::sdl

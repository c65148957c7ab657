/*
 * Checks that rendered text is reused until something it depends on changes, and that shapes and
 * words land where the screen puts them. The scene renderer draws the engine's objects into a
 * plain surface and holds the text cache, whose running count of builds shows whether a draw made
 * new textures. One test works on a cache of its own, without a scene, and the last reads the
 * drawn pixels back.
 */
#include "platform/sdl/text_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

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
    // The builder fills the three pointers above, so the steps can use them only after loadNow.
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
    // The steps build on each other and their order matters: "the same colour again" needs the
    // green set just before it, and "and stays" needs the scale already at 2.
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
        // The second draw must add nothing. A text rebuilt on every draw would count 2 where the
        // table expects 1.
        draw(step.scale);
        EXPECT_EQ(builds() - before, step.added) << step.what;
    }

    const std::size_t cached = scene_->textCache().size();
    t_.engine.destroy(*panel);
    t_.frame();
    // Drawn at the scale of the last step, so that no text is resized. The caption and the field
    // were in the panel and leave the cache, while the label outside it stays. The caption and
    // panel pointers must not be used after this.
    draw(2);
    EXPECT_EQ(scene_->textCache().size(), cached - 2) << "the panel's texts are freed with it";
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

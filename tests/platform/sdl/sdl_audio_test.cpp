#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sdl/audio_clips.h"
#include "platform/settings_store.h"
#include "tests/platform/sdl/sdl_test_support.h"

namespace velora::platform::sdl {
namespace {

TEST(AudioClips, AreMadeInCodeToTheirLengths) {
    struct Case {
        SoundClip clip;
        double seconds;
    };
    const Case cases[] = {{SoundClip::Tick, 1.0},
                          {SoundClip::Correct, 0.75},
                          {SoundClip::Wrong, 0.5},
                          {SoundClip::Tap, 0.05}};
    constexpr int kRate = 48000;
    for (const Case& c : cases) {
        const std::vector<float> samples = synthesiseClip(c.clip, kRate);
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(c.seconds * kRate)) << clipName(c.clip);
        float peak = 0;
        for (float s : samples) {
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.3f) << clipName(c.clip) << " is heard";
        EXPECT_LE(peak, 1.0f) << clipName(c.clip) << " does not clip";
        // Silent at its end, so that it stops, or loops, without a click.
        EXPECT_LT(std::fabs(samples.back()), 0.01f) << clipName(c.clip);
    }
}

// Sound widgets on a real engine, heard through the dummy audio driver.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::useHeadlessDrivers(); }

    struct Rig {
        explicit Rig(Muting muting) {
            log.setStderr(false);
            audio = std::make_unique<SdlAudio>(log, muting);
            engine = std::make_unique<Engine>(Services{.log = &log,
                                                       .random = &random,
                                                       .settings = &settings,
                                                       .http = nullptr,
                                                       .audio = audio.get()});
            Object& object = engine->create("sounds");
            tick = &object.add<Sound>(SoundClip::Tick, Playback::Loop);
            // Looped too, so that no clip ends by itself while a test counts.
            buzz = &object.add<Sound>(SoundClip::Wrong, Playback::Loop);
        }
        ~Rig() {
            engine.reset();
            audio.reset();
        }
        Log log;
        LogCapture logged{log};
        SeededRandom random{1};
        MemorySettingsStore settings;
        std::unique_ptr<SdlAudio> audio;
        std::unique_ptr<Engine> engine;
        Sound* tick = nullptr;
        Sound* buzz = nullptr;
    };
};

TEST_F(SdlAudioTest, PlaysAndStopsEachWidgetsOwnChannel) {
    Rig rig(Muting::Off);
    ASSERT_TRUE(rig.audio->isOpen());
    rig.tick->play();
    rig.tick->play();
    EXPECT_EQ(rig.audio->playingChannels(), 1) << "a loop played again restarts";
    rig.buzz->play();
    EXPECT_EQ(rig.audio->playingChannels(), 2);
    rig.tick->stop();
    EXPECT_EQ(rig.audio->playingChannels(), 1) << "stopping one leaves the other";
    rig.buzz->stop();
    EXPECT_EQ(rig.audio->playingChannels(), 0);

    rig.tick->play();
    rig.buzz->play();
    rig.engine->destroy(*rig.engine->find("sounds"));
    rig.engine->runFrame(0, {});
    EXPECT_EQ(rig.audio->playingChannels(), 0) << "loops end with their widgets";
}

TEST_F(SdlAudioTest, MutedPlaysNothing) {
    Rig rig(Muting::Off);
    rig.tick->play();
    rig.audio->setMuting(Muting::On);
    EXPECT_EQ(rig.audio->playingChannels(), 0);
    rig.buzz->play();
    EXPECT_EQ(rig.audio->playingChannels(), 0);

    Rig muted(Muting::On);
    muted.tick->play();
    EXPECT_EQ(muted.audio->playingChannels(), 0);
    EXPECT_TRUE(muted.tick->playing()) << "the widget's own state does not depend on the sound";
}

TEST_F(SdlAudioTest, RunsSilentWhenNoDeviceOpens) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Rig rig(Muting::Off);
    EXPECT_FALSE(rig.audio->isOpen());
    EXPECT_EQ(rig.logged.lines().size(), 1u);
    ASSERT_FALSE(rig.logged.lines().empty());
    EXPECT_EQ(rig.logged.lines().front().rfind("Sound is off: ", 0), 0u)
        << rig.logged.lines().front();
    rig.tick->play();
    rig.tick->stop();
    EXPECT_EQ(rig.audio->playingChannels(), 0);
}

}  // namespace
}  // namespace velora::platform::sdl

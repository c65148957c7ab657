#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/present/audio_clips.h"
#include "tests/platform/sdl/sdl_test_support.h"
#include "tests/support/test_engine.h"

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
        const std::vector<float> samples = present::synthesiseClip(c.clip, kRate);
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

TEST(SoundDrivers, TheDesktopsSoundServersComeFirstAndAlsaOnlyWithACard) {
    struct Case {
        // A null name stands for a setting that is absent, which must give the same result as an
        // empty one. The cards are the text of the system's listing, where a numbered line means a
        // card.
        const char* what;
        const char* named;
        std::string_view cards;
        std::string drivers;
    };
    const Case cases[] = {
        {"a card", nullptr, " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n",
         "pipewire,pulseaudio,alsa"},
        {"no card", nullptr, "--- no soundcards ---\n", "pipewire,pulseaudio"},
        {"no /proc/asound", nullptr, "", "pipewire,pulseaudio"},
        {"an empty setting counts as none", "", "", "pipewire,pulseaudio"},
        {"the player's own choice", "alsa", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(soundDrivers(c.named, c.cards), c.drivers) << c.what;
    }
}

// Sound widgets on a real engine, heard through the dummy audio driver.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::useHeadlessDrivers(); }

    // The game's host with the window's sound device.
    struct Rig {
        explicit Rig(Muting muting) : t(withAudio(muting)) {
            Object& object = t.engine.create("sounds");
            tick = &object.add<Sound>(SoundClip::Tick, Playback::Loop);
            // Looped too, so that no clip ends by itself while a test counts.
            buzz = &object.add<Sound>(SoundClip::Wrong, Playback::Loop);
        }
        app::HostOptions withAudio(Muting muting) {
            app::HostOptions options = velora::testing::localHost(1);
            options.audio = [this, muting](Log& deviceLog) {
                auto device = std::make_unique<SdlAudio>(deviceLog, muting);
                audio = device.get();
                return device;
            };
            return options;
        }
        SdlAudio* audio = nullptr;
        velora::testing::TestEngine t;
        Log& log = t.log;
        LogCapture& logged = t.logged;
        Sound* tick = nullptr;
        Sound* buzz = nullptr;
    };
};

TEST_F(SdlAudioTest, PlaysAndStopsEachWidgetsOwnChannel) {
    Rig rig(Muting::Off);
    ASSERT_TRUE(rig.audio->isOpen());
    rig.tick->play();
    // The second call must reuse the widget's channel; taking a new one would make the count 2.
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
    rig.t.engine.destroy(*rig.t.engine.find("sounds"));
    // The count is read after a frame, which lets the engine finish removing the object.
    rig.t.engine.runFrame(0, {});
    EXPECT_EQ(rig.audio->playingChannels(), 0) << "loops end with their widgets";
}

TEST_F(SdlAudioTest, MutedPlaysNothing) {
    Rig rig(Muting::Off);
    rig.tick->play();
    // Muting has to silence a loop that is already running, and also keep the next one from
    // starting.
    rig.audio->setMuting(Muting::On);
    EXPECT_EQ(rig.audio->playingChannels(), 0);
    rig.buzz->play();
    EXPECT_EQ(rig.audio->playingChannels(), 0);

    // Muted from its construction this time, instead of by a later call.
    Rig muted(Muting::On);
    muted.tick->play();
    EXPECT_EQ(muted.audio->playingChannels(), 0);
    EXPECT_TRUE(muted.tick->playing()) << "the widget's own state does not depend on the sound";
}

TEST_F(SdlAudioTest, RunsSilentWhenNoDeviceOpens) {
    // The last argument replaces the value SetUp has just set. The next test's SetUp puts the
    // dummy driver back.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Rig rig(Muting::Off);
    EXPECT_FALSE(rig.audio->isOpen());
    EXPECT_EQ(rig.logged.lines().size(), 1u);
    // An expectation lets the test run on, so this assertion is what keeps front() from being
    // called on an empty list.
    ASSERT_FALSE(rig.logged.lines().empty());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(rig.logged.lines().front().rfind("Sound is off: ", 0), 0u)
        << rig.logged.lines().front();
    rig.tick->play();
    rig.tick->stop();
    EXPECT_EQ(rig.audio->playingChannels(), 0);
}

}  // namespace
}  // namespace velora::platform::sdl

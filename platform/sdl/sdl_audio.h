#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_out.h"
#include "platform/widgets.h"

struct Mix_Chunk;

namespace velora::platform {
class Log;
}

namespace velora::platform::sdl {

enum class Muting { Off, On };

// The audio drivers to try, in order, for SDL_AUDIODRIVER, given what the
// player named there (null for nothing) and the text of /proc/asound/cards
// (empty when it cannot be read): the desktop's sound servers, then ALSA
// itself only where it lists a sound card. Without one, libasound prints a
// page of errors of its own before it fails. Empty to leave a driver the
// player named to SDL.
std::string soundDrivers(const char* named, std::string_view soundCards);

// Sound widgets heard through SDL_mixer, with clips made at start-up. When
// no audio device opens (no sound server, no card), the game runs silent
// after one log line.
// Must outlive the engine whose Sound widgets it plays. Main thread only.
class SdlAudio final : public AudioOut {
  public:
    SdlAudio(Log& log, Muting muting);
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override;

    void play(const Sound& sound) override;
    void stop(const Sound& sound) override;
    // A looping clip stops with its widget; a one-shot one plays to its end.
    void release(const Sound& sound) override;

    void setMuting(Muting muting);
    bool isOpen() const { return open_; }
    // Mixer channels playing right now.
    int playingChannels() const;

  private:
    static constexpr int kChannels = 16;

    void halt(int channel);

    bool open_ = false;
    Muting muting_;
    std::array<std::vector<std::uint8_t>, 4> data_;
    std::array<Mix_Chunk*, 4> chunks_{};
    // Which widget started what each channel plays; a channel outlives a
    // one-shot clip, so this is checked against the mixer before acting.
    std::array<const Sound*, kChannels> owners_{};
    std::array<bool, kChannels> looping_{};
};

}  // namespace velora::platform::sdl

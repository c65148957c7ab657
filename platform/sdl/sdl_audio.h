#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_out.h"
#include "platform/widgets.h"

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

// Sound widgets heard through an SDL audio device, which mixes up to
// kChannels clips at once; each clip is made when it is first played, as
// most runs never play some of them. When no audio device opens (no sound
// server, no card), the game runs silent after one log line. Must outlive
// the engine whose Sound widgets it plays. Main thread only; the device's
// thread mixes.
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
    bool isOpen() const { return device_ != 0; }
    // Channels playing right now.
    int playingChannels() const;

  private:
    static constexpr int kChannels = 16;

    // What a channel plays; read and written with the device locked.
    struct Voice {
        const std::vector<std::uint8_t>* clip = nullptr;
        std::size_t at = 0;
        bool loop = false;
    };

    // The device's callback: the playing clips added into the stream.
    static void mix(void* self, Uint8* stream, int length);
    void halt(int channel);
    // The clip in the device's format, made on first use; empty when it
    // could not be made.
    const std::vector<std::uint8_t>& clip(SoundClip clip);

    Muting muting_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::array<bool, 4> made_{};
    std::array<std::vector<std::uint8_t>, 4> data_;
    std::array<Voice, kChannels> voices_{};
    // Which widget started what each channel plays; a channel outlives a
    // one-shot clip, so it is only halted while its widget owns it.
    std::array<const Sound*, kChannels> owners_{};
    std::array<bool, kChannels> looping_{};
};

}  // namespace velora::platform::sdl

#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <string>

#include "platform/log.h"
#include "platform/sdl/audio_clips.h"
#include "text/file_text.h"

namespace velora::platform::sdl {
namespace {

constexpr int kRate = 44100;

std::size_t clipIndex(SoundClip clip) {
    return static_cast<std::size_t>(clip);
}

// The clip converted from mono float samples to the device's own format.
std::vector<std::uint8_t> deviceSamples(const std::vector<float>& mono, int rate,
                                        SDL_AudioFormat format, int channels) {
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, AUDIO_F32SYS, 1, rate, format, static_cast<Uint8>(channels),
                          rate) < 0) {
        return {};
    }
    const std::size_t bytes = mono.size() * sizeof(float);
    std::vector<std::uint8_t> buffer(bytes * static_cast<std::size_t>(convert.len_mult));
    std::memcpy(buffer.data(), mono.data(), bytes);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(bytes);
    if (convert.needed != 0 && SDL_ConvertAudio(&convert) < 0) {
        return {};
    }
    buffer.resize(static_cast<std::size_t>(convert.needed != 0 ? convert.len_cvt : convert.len));
    return buffer;
}

// Starts SDL's audio with the drivers soundDrivers() chooses.
bool startAudio() {
    const std::string drivers = soundDrivers(SDL_GetHint(SDL_HINT_AUDIODRIVER),
                                             text::readFileText("/proc/asound/cards").value_or(""));
    if (!drivers.empty()) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!drivers.empty()) {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    return started;
}

}  // namespace

std::string soundDrivers(const char* named, std::string_view soundCards) {
    if (named != nullptr && *named != '\0') {
        return {};
    }
    const std::size_t first = soundCards.find_first_not_of(" \t\n");
    const bool card =
        first != std::string_view::npos && soundCards[first] >= '0' && soundCards[first] <= '9';
    return card ? "pipewire,pulseaudio,alsa" : "pipewire,pulseaudio";
}

SdlAudio::SdlAudio(Log& log, Muting muting) : muting_(muting) {
    if (!startAudio()) {
        log.warning("sound", std::string("Sound is off: no sound server or sound card answered (") +
                                 SDL_GetError() + ")");
        return;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) < 0) {
        log.warning("sound", std::string("Sound is off: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kChannels);
    for (SoundClip clip : {SoundClip::Tick, SoundClip::Correct, SoundClip::Wrong, SoundClip::Tap}) {
        const std::size_t i = clipIndex(clip);
        data_[i] = deviceSamples(synthesiseClip(clip, rate), rate, format, channels);
        chunks_[i] = data_[i].empty()
                         ? nullptr
                         : Mix_QuickLoad_RAW(data_[i].data(), static_cast<Uint32>(data_[i].size()));
    }
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) {
        return;
    }
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks_) {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::play(const Sound& sound) {
    if (!open_ || muting_ == Muting::On) {
        return;
    }
    Mix_Chunk* chunk = chunks_[clipIndex(sound.clip())];
    if (chunk == nullptr) {
        return;
    }
    if (sound.loops()) {
        // Playing a loop again restarts it rather than layering a second one.
        stop(sound);
    }
    const int channel = Mix_PlayChannel(-1, chunk, sound.loops() ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        return;
    }
    owners_[static_cast<std::size_t>(channel)] = &sound;
    looping_[static_cast<std::size_t>(channel)] = sound.loops();
}

void SdlAudio::stop(const Sound& sound) {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        if (owners_[i] == &sound) {
            halt(static_cast<int>(i));
        }
    }
}

void SdlAudio::release(const Sound& sound) {
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        if (owners_[i] != &sound) {
            continue;
        }
        if (looping_[i]) {
            halt(static_cast<int>(i));
        } else {
            owners_[i] = nullptr;
        }
    }
}

void SdlAudio::setMuting(Muting muting) {
    muting_ = muting;
    if (muting == Muting::On && open_) {
        for (std::size_t i = 0; i < owners_.size(); ++i) {
            halt(static_cast<int>(i));
        }
    }
}

int SdlAudio::playingChannels() const {
    return open_ ? Mix_Playing(-1) : 0;
}

void SdlAudio::halt(int channel) {
    const auto i = static_cast<std::size_t>(channel);
    if (open_ && owners_[i] != nullptr) {
        Mix_HaltChannel(channel);
    }
    owners_[i] = nullptr;
    looping_[i] = false;
}

}  // namespace velora::platform::sdl

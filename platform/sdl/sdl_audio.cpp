#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/log.h"
#include "platform/present/audio_clips.h"
#include "text/file_text.h"

namespace velora::platform::sdl {
namespace {

constexpr int kRate = 44100;
// Frames per buffer the device asks for at a time: a sound starts within
// 6 ms of its cause, and closing the device, which lets two buffers drain
// after the one playing, takes under 20 ms rather than 70.
constexpr Uint16 kBufferFrames = 256;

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
    // SDL converts in place, so the buffer needs room for the largest intermediate form, len_mult
    // times the input; the resize at the end cuts it to the converted length.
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
    // The list is only wanted while the subsystem starts. Left in place, it would be read back by
    // a later start as a driver the player had named.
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
    // The kernel's list starts with a card number, as in " 0 [PCH", but reads "--- no soundcards
    // ---" when there is none, so the first character that is not blank decides.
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
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlAudio::mix;
    wanted.userdata = this;
    // The device may settle on another rate or channel count, and spec_ receives what it chose.
    // Clips are made from spec_, not from the values wanted here.
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        log.warning("sound", std::string("Sound is off: ") + SDL_GetError());
        // Undone here because the destructor returns early when no device is open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // A device opens paused, so the callback first runs after this, when spec_ is filled in.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_ == 0) {
        return;
    }
    // Closing waits for the callback to finish, so the voices and samples it reads must still
    // exist here.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::mix(void* self, Uint8* stream, int length) {
    auto& audio = *static_cast<SdlAudio*>(self);
    // SDL hands over the buffer uninitialised, and the voices are added to what it holds, so it
    // has to start as silence.
    std::memset(stream, audio.spec_.silence, static_cast<std::size_t>(length));
    for (Voice& voice : audio.voices_) {
        auto wanted = static_cast<std::size_t>(length);
        Uint8* out = stream;
        // A looping clip shorter than the buffer goes round several times: with 600 bytes of clip
        // and 1024 wanted, it adds 600, rewinds and adds 424. An empty looping clip would never
        // leave this loop, which is why play() turns empty ones away.
        while (voice.clip != nullptr && wanted > 0) {
            const std::vector<std::uint8_t>& samples = *voice.clip;
            const std::size_t count = std::min(wanted, samples.size() - voice.at);
            SDL_MixAudioFormat(out, samples.data() + voice.at, audio.spec_.format,
                               static_cast<Uint32>(count), SDL_MIX_MAXVOLUME);
            voice.at += count;
            out += count;
            wanted -= count;
            if (voice.at == samples.size()) {
                voice.at = 0;
                if (!voice.loop) {
                    voice.clip = nullptr;
                }
            }
        }
    }
}

const std::vector<std::uint8_t>& SdlAudio::clip(SoundClip clip) {
    const std::size_t i = clipIndex(clip);
    if (!made_[i]) {
        made_[i] = true;
        data_[i] = deviceSamples(present::synthesiseClip(clip, spec_.freq), spec_.freq,
                                 spec_.format, spec_.channels);
    }
    return data_[i];
}

void SdlAudio::play(const Sound& sound) {
    if (device_ == 0 || muting_ == Muting::On) {
        return;
    }
    // Fetched before the lock is taken, as making a clip under it would hold up the device's
    // thread.
    const std::vector<std::uint8_t>& samples = clip(sound.clip());
    if (samples.empty()) {
        return;
    }
    if (sound.loops()) {
        // Playing a loop again restarts it rather than layering a second one.
        stop(sound);
    }
    SDL_LockAudioDevice(device_);
    const auto free = std::find_if(voices_.begin(), voices_.end(),
                                   [](const Voice& voice) { return voice.clip == nullptr; });
    if (free != voices_.end()) {
        *free = {&samples, 0, sound.loops()};
    }
    SDL_UnlockAudioDevice(device_);
    // With every voice busy the new sound is dropped, and none that is playing gets cut off.
    if (free == voices_.end()) {
        return;
    }
    const auto channel = static_cast<std::size_t>(free - voices_.begin());
    // The callback reads neither array, so no lock is needed. This also replaces the owner of a
    // one-shot that ended earlier on the channel.
    owners_[channel] = &sound;
    looping_[channel] = sound.loops();
}

void SdlAudio::stop(const Sound& sound) {
    // This can match a channel whose one-shot has already ended; halting it merely clears an empty
    // voice.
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
            // The samples belong to this object and not the widget, so the clip can play on.
            // Forgetting the address keeps a later widget created there from being taken for this
            // one.
            owners_[i] = nullptr;
        }
    }
}

void SdlAudio::setMuting(Muting muting) {
    muting_ = muting;
    // Halting discards the voices, so loops do not resume when muting is lifted; they have to be
    // played again.
    if (muting == Muting::On && device_ != 0) {
        for (std::size_t i = 0; i < owners_.size(); ++i) {
            halt(static_cast<int>(i));
        }
    }
}

int SdlAudio::playingChannels() const {
    if (device_ == 0) {
        return 0;
    }
    SDL_LockAudioDevice(device_);
    const auto playing = std::count_if(voices_.begin(), voices_.end(),
                                       [](const Voice& voice) { return voice.clip != nullptr; });
    SDL_UnlockAudioDevice(device_);
    return static_cast<int>(playing);
}

void SdlAudio::halt(int channel) {
    const auto i = static_cast<std::size_t>(channel);
    if (device_ != 0 && owners_[i] != nullptr) {
        // Once the lock is released the callback no longer uses the old clip and sees the channel
        // as free.
        SDL_LockAudioDevice(device_);
        voices_[i] = {};
        SDL_UnlockAudioDevice(device_);
    }
    owners_[i] = nullptr;
    looping_[i] = false;
}

}  // namespace velora::platform::sdl

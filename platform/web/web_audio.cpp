#include "platform/web/web_audio.h"

#include <vector>

#include "platform/log.h"
#include "platform/present/audio_clips.h"
#include "platform/web/browser_calls.h"
#include "platform/widgets.h"

namespace velora::platform::web {
namespace {

constexpr SoundClip kClips[] = {SoundClip::Tick, SoundClip::Correct, SoundClip::Wrong,
                                SoundClip::Tap};

}  // namespace

WebAudio::WebAudio(Log& log) : log_(log), open_(vw_audio_available() != 0) {
    if (!open_) {
        log_.warning("sound", "Sound is off: this browser has no Web Audio");
    }
}

void WebAudio::makeClips() {
    clipsMade_ = true;
    const int rate = vw_audio_open();
    if (rate <= 0) {
        open_ = false;
        log_.warning("sound", "Sound is off: the browser made no audio context");
        return;
    }
    for (const SoundClip clip : kClips) {
        const std::vector<float> samples = present::synthesiseClip(clip, rate);
        vw_audio_clip(static_cast<int>(clip), samples.data(), static_cast<int>(samples.size()));
    }
}

int WebAudio::voiceOf(const Sound& sound) {
    // Numbers start at 1 and are not reused: after sounds 1 and 2, releasing 1 and playing a new
    // sound gives 3.
    const auto [it, added] = voices_.try_emplace(&sound, lastVoice_ + 1);
    if (added) {
        ++lastVoice_;
    }
    return it->second;
}

void WebAudio::play(const Sound& sound) {
    if (open_ && !clipsMade_) {
        makeClips();
    }
    if (open_) {
        vw_audio_play(voiceOf(sound), static_cast<int>(sound.clip()), sound.loops() ? 1 : 0);
    }
}

void WebAudio::stop(const Sound& sound) {
    const auto it = voices_.find(&sound);
    if (open_ && it != voices_.end()) {
        vw_audio_stop(it->second);
    }
}

void WebAudio::release(const Sound& sound) {
    const auto it = voices_.find(&sound);
    if (it == voices_.end()) {
        return;
    }
    if (open_ && sound.loops()) {
        vw_audio_stop(it->second);
    }
    // The key is an address, and ~Sound calls this; an entry left behind would lend its number to
    // a later sound built at the same address.
    voices_.erase(it);
}

}  // namespace velora::platform::web

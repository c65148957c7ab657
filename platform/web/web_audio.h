#pragma once

#include <map>

#include "platform/audio_out.h"

namespace velora::platform {
class Log;
}

namespace velora::platform::web {

// Sound widgets heard through Web Audio, with the clips the desktop
// synthesises. The audio context and the clips, at the context's own rate,
// are made when a sound first plays (not at start-up, where they would hold
// up the first frame); that is the first tap, so browsers, which keep sound
// off until the page is touched, let it run. A context made suspended all
// the same is resumed by the page's next touch or key. Without Web Audio
// the game runs silent after one log line.
class WebAudio final : public AudioOut {
  public:
    explicit WebAudio(Log& log);

    void play(const Sound& sound) override;
    void stop(const Sound& sound) override;
    // A looping clip stops with its widget; a one-shot one plays to its end.
    void release(const Sound& sound) override;

  private:
    int voiceOf(const Sound& sound);
    void makeClips();

    Log& log_;
    bool open_;
    bool clipsMade_ = false;
    int lastVoice_ = 0;
    std::map<const Sound*, int> voices_;
};

}  // namespace velora::platform::web

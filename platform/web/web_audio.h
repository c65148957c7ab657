#pragma once

#include <map>

#include "platform/audio_out.h"

namespace velora::platform {
class Log;
}

namespace velora::platform::web {

// Sound widgets heard through Web Audio, with the clips the desktop
// synthesises, made at the context's own rate when a sound first plays
// (not at start-up, where they would hold up the first frame). Browsers
// start a context suspended until the page is first touched or typed on;
// the page resumes it then, and what plays before is not heard. Without Web
// Audio the game runs silent after one log line.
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

    int rate_ = 0;
    bool clipsMade_ = false;
    bool open_ = false;
    int lastVoice_ = 0;
    std::map<const Sound*, int> voices_;
};

}  // namespace velora::platform::web

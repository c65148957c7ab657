#pragma once

namespace velora::platform {

class Sound;

// Where Sound widgets are heard. The headless front end keeps silent.
class AudioOut {
  public:
    virtual ~AudioOut() = default;
    virtual void play(const Sound& sound) = 0;
    virtual void stop(const Sound& sound) = 0;
    // The sound's object is going away: forget it.
    virtual void release(const Sound& sound) = 0;
};

class SilentAudio final : public AudioOut {
  public:
    void play(const Sound&) override {}
    void stop(const Sound&) override {}
    void release(const Sound&) override {}
};

}  // namespace velora::platform

#include "platform/widgets.h"

#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"

namespace velora::platform {

bool Panel::active() const {
    return object().active();
}

void Panel::setActive(bool active) {
    object().setActive(active);
}

void Sound::play() {
    playing_ = true;
    ++plays_;
    engine().log().debug("sound", std::string("Sound: ") + clipName(clip_) + " plays");
    engine().audio().play(*this);
}

Sound::~Sound() {
    // The audio output may keep this sound's address as a key, so it must still exist here and
    // forget the sound now.
    engine().audio().release(*this);
}

void Sound::stop() {
    playing_ = false;
    engine().audio().stop(*this);
}

const char* clipName(SoundClip clip) {
    switch (clip) {
        case SoundClip::Tick:
            return "tick";
        case SoundClip::Correct:
            return "correct";
        case SoundClip::Wrong:
            return "wrong";
        case SoundClip::Tap:
            return "tap";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "?";
}

}  // namespace velora::platform

#pragma once

#include <SDL_ttf.h>

#include <cstdlib>

namespace velora::platform::sdl::testing {

// SDL with no display and no sound card, as in CI.
inline void useHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// SDL_ttf started for as long as the object lives.
struct TtfSession {
    TtfSession() { TTF_Init(); }
    ~TtfSession() { TTF_Quit(); }
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;
};

}  // namespace velora::platform::sdl::testing

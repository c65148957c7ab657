// platform/sdl: the desktop's front end on SDL2, used by the desktop build only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/sdl/key_binding.h"
#include "platform/sdl/window_icon.h"
#include "platform/theme.h"

namespace velora::platform::sdl {

enum class WindowMode { Windowed, Fullscreen };

struct FrontEndOptions {
    // The window's title.
    std::string title;
    WindowMode mode = WindowMode::Windowed;
    std::vector<KeyBinding> keys;
    Theme theme;
    // The window's icon; none when it has no shapes and no face.
    IconArt icon;
};

// The desktop front end: a window, portrait at first, that draws the
// engine's screens on a canvas of the window's shape every frame, turns mouse, touch and keyboard
// into frame input, and keeps the frame loop. F11 switches full screen; closing the window or
// Ctrl+Q quits. Runs the same under SDL's offscreen video driver, with no display, when
// SDL_VIDEODRIVER asks for it; without a display otherwise it does not open.
//
// Make it after the engine and destroy it before; it is the engine's
// presenter while it lives. One at a time.
class SdlFrontEnd final : public Presenter {
  public:
    // Null, with the reason, when there is no video or no usable font.
    static std::unique_ptr<SdlFrontEnd> open(Engine& engine, FrontEndOptions options,
                                             std::string& error);
    ~SdlFrontEnd() override;
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    // Frames with the real time between them until the window closes.
    void run();
    // One frame of `dt` seconds: what the player did since the last frame
    // and then `extra` (scripted input, whose presses come first in the
    // results).
    std::vector<PressResult> step(double dt, FrameInput extra = {});
    // Saves the current screen as a PNG of the canvas's size (540x960 but
    // where the window or a script gave it another shape), without the
    // pointer's hover look.
    bool screenshot(const std::string& path, std::string& error);

    bool quitRequested() const;
    // Text textures built so far; each is built once per change of text,
    // colour or size.
    std::uint64_t textBuilds() const;
    // Frames drawn to the window; a frame that would look like the last one
    // is skipped.
    std::uint64_t framesDrawn() const;

    void present() override;
    // Draws the frame on show again in full, as after the window was exposed.
    void redrawWhole();

  private:
    struct Parts;
    explicit SdlFrontEnd(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace velora::platform::sdl

// platform/web: the browser's front end (canvas, real inputs) and services.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/theme.h"
#include "platform/web/accessible_layer.h"
#include "platform/web/canvas_renderer.h"
#include "platform/web/dom_fields.h"
#include "platform/web/web_input.h"

namespace velora::platform::web {

struct WebFrontEndOptions {
    std::vector<KeyBinding> keys;
    Theme theme;
    AccessibleOptions accessible;
};

// The browser's front end: draws the engine's screens on the page's canvas
// at the device's pixel ratio, puts real inputs over the text fields, turns
// the page's touch, mouse and keys into frame input and keeps the frame
// loop on the browser's animation frames. The page must hold a canvas with
// the id "game" and a layer for the inputs with the id "fields".
//
// Make it after the engine; it is the engine's presenter while it lives.
// One at a time: the page's events find the live one.
class WebFrontEnd final : public Presenter {
  public:
    WebFrontEnd(Engine& engine, WebFrontEndOptions options);
    ~WebFrontEnd() override;
    WebFrontEnd(const WebFrontEnd&) = delete;
    WebFrontEnd& operator=(const WebFrontEnd&) = delete;

    // Frames on every animation frame of the page, with the time between
    // them; `beforeFrame` runs first with the same time. Returns at once:
    // the browser calls back.
    void run(std::function<void(double)> beforeFrame);
    // One frame: what the player did since the last one, then `extra`.
    std::vector<PressResult> step(double dt, FrameInput extra = {});
    // Keeps the drawn canvas as a PNG under `path`, for the page to take.
    void screenshot(const std::string& path);

    void present() override;

    // From the page's events.
    void pointer(PointerEvent event, float deviceX, float deviceY);
    void wheel(float deviceDy);
    // True when the key pressed a button.
    bool key(const std::string& name);
    void back();
    void typed(int field, const std::string& text);
    // From the accessibility layer's buttons: a press, and a page of a list
    // (-1 back, 1 on).
    void accessiblePress(const std::string& key);
    void accessiblePage(const std::string& key, int direction);

    // What automation needs to find and read an object: where the active
    // object of that name lies on the page, in CSS pixels, its text, and
    // whether a press in its middle reaches it, as a JSON object; "null"
    // when no such object is active.
    std::string inspect(const std::string& name) const;

    std::uint64_t framesDrawn() const { return framesDrawn_; }
    const CanvasRenderer& renderer() const { return renderer_; }
    const AccessibleLayer& accessibleLayer() const { return accessible_; }

  private:
    CanvasLayout currentLayout();

    Engine& engine_;
    CanvasRenderer renderer_;
    WebInput input_;
    DomFields fields_;
    AccessibleLayer accessible_;
    CanvasLayout layout_;
    // The scale while no field is typed in.
    float untypedScale_ = 1;
    std::uint64_t shownSignature_ = 0;
    bool drawnOnce_ = false;
    std::uint64_t framesDrawn_ = 0;
    std::function<void(double)> beforeFrame_;
    double lastTime_ = 0;
};

}  // namespace velora::platform::web

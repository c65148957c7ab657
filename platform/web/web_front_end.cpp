#include "platform/web/web_front_end.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/present/canvas_shape.h"
#include "platform/present/hit_test.h"
#include "platform/web/browser_calls.h"

namespace velora::platform::web {
namespace {

// A frame after a stall (a tab in the background) counts as this long, so
// the game's clock does not leap.
constexpr double kLongestFrame = 0.25;

// Set by the constructor and cleared by the destructor. The exported functions check it, since the
// page can call them while no front end exists.
WebFrontEnd* live = nullptr;

// Channels run from 0 to 1 here but to 255 in CSS, where alpha keeps 0 to 1: a red of 0.5 becomes
// lround(127.5), which is 128.
std::string cssColor(Color c) {
    auto channel = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 255))); };
    return "rgba(" + channel(c.r) + "," + channel(c.g) + "," + channel(c.b) + "," +
           std::to_string(c.a) + ")";
}

}  // namespace

WebFrontEnd::WebFrontEnd(Engine& engine, WebFrontEndOptions options)
    : engine_(engine),
      renderer_(options.theme),
      input_(std::move(options.keys), renderer_),
      accessible_(std::move(options.accessible)) {
    vw_start();
    const Theme& theme = options.theme;
    vw_field_theme(cssColor(theme.fieldFace).c_str(), cssColor(theme.fieldInk).c_str(),
                   cssColor(theme.placeholderInk).c_str(), cssColor(theme.focusRing).c_str());
    layout_ = currentLayout();
    live = this;
    engine_.setPresenter(this);
}

WebFrontEnd::~WebFrontEnd() {
    engine_.setPresenter(nullptr);
    live = nullptr;
}

void WebFrontEnd::run(std::function<void(double)> beforeFrame) {
    beforeFrame_ = std::move(beforeFrame);
    lastTime_ = vw_now();
    emscripten_request_animation_frame_loop(
        [](double time, void* user) -> EM_BOOL {
            auto& self = *static_cast<WebFrontEnd*>(user);
            // Times come in milliseconds: 16 apart gives 0.016, 5000 apart is held to 0.25, and a
            // time before the last one gives 0 instead of a negative step.
            const double dt = std::clamp((time - self.lastTime_) / 1000.0, 0.0, kLongestFrame);
            self.lastTime_ = time;
            if (self.beforeFrame_) {
                self.beforeFrame_(dt);
            }
            self.step(dt);
            return EM_TRUE;
        },
        this);
}

std::vector<PressResult> WebFrontEnd::step(double dt, FrameInput extra) {
    FrameInput input = std::move(extra);
    FrameInput gathered = input_.take();
    // The caller's input stays ahead of the page's in each list, and the back key counts if either
    // reports it.
    input.presses.insert(input.presses.end(), gathered.presses.begin(), gathered.presses.end());
    for (auto& edit : gathered.edits) {
        input.edits.push_back(std::move(edit));
    }
    input.scrolls.insert(input.scrolls.end(), gathered.scrolls.begin(), gathered.scrolls.end());
    input.backKeyDown = input.backKeyDown || gathered.backKeyDown;
    return engine_.runFrame(dt, input);
}

CanvasLayout WebFrontEnd::currentLayout() {
    float view[7] = {kCanvasWidth, kCanvasHeight, 1, 0, 0, 0, 0};
    vw_view(view);
    const Insets safe{view[3], view[4], view[5], view[6]};
    const Object* typing = fields_.focused();
    if (typing == nullptr || !typing->activeInHierarchy()) {
        // The canvas takes the shape of the safe area, in the CSS pixels a
        // player's eye and finger measure by. While a field is typed in it
        // keeps its shape, as it keeps its scale: the keyboard only hides
        // part of the view.
        const float ratio = view[2] > 0 ? view[2] : 1;
        engine_.setCanvas(present::canvasFor((view[0] - safe.left - safe.right) / ratio,
                                             (view[1] - safe.top - safe.bottom) / ratio));
        const CanvasLayout fitted =
            CanvasLayout::fit(view[0], view[1], view[2], safe, engine_.canvas());
        untypedScale_ = fitted.scale;
        return fitted;
    }
    return CanvasLayout::fitAround(view[0], view[1], view[2], safe, untypedScale_, typing->rect,
                                   engine_.canvas());
}

void WebFrontEnd::present() {
    layout_ = currentLayout();
    fields_.sync(engine_, layout_);
    accessible_.sync(engine_, layout_, fields_,
                     [this](const ScrollView* view) { return renderer_.contentHeight(view); });
    const PointerLook pointer = input_.look();
    const std::uint64_t signature = renderer_.signature(engine_, layout_, pointer);
    if (drawnOnce_ && signature == shownSignature_) {
        return;
    }
    drawnOnce_ = true;
    shownSignature_ = signature;
    ++framesDrawn_;
    const int redraw = vw_redraw_mode();
    const bool part = renderer_.draw(engine_, layout_, pointer, fields_.shown(), redraw == 1);
    if (redraw == 2) {
        vw_check_begin(part ? 1 : 0);
        renderer_.draw(engine_, layout_, pointer, fields_.shown(), true);
        vw_check_end();
    }
    if (framesDrawn_ == 1) {
        vw_first_drawn();
    }
}

void WebFrontEnd::screenshot(const std::string& path) {
    renderer_.draw(engine_, layout_, {}, fields_.shown(), true);
    vw_save_png(path.c_str());
}

std::string WebFrontEnd::inspect(const std::string& name) const {
    const Object* object = engine_.findActive(name);
    if (object == nullptr) {
        return "null";
    }
    const Rect device = layout_.toDevice(object->rect);
    const float css = 1 / layout_.pixelRatio;
    nlohmann::json found = {{"x", device.x * css},
                            {"y", device.y * css},
                            {"width", device.w * css},
                            {"height", device.h * css}};
    if (const auto* label = object->get<TextLabel>()) {
        found["text"] = label->text();
        found["drawn"] = label->drawn();
    } else if (const auto* field = object->get<TextInput>()) {
        found["text"] = field->text();
    }
    if (const auto* button = object->get<Button>()) {
        found["interactable"] = button->interactable();
    }
    if (const auto* view = object->get<ScrollView>()) {
        found["offset"] = view->offset();
    }
    // Whether a press in its middle reaches it, rather than what covers it.
    const Rect& r = object->rect;
    found["onTop"] = present::hitTest(engine_, r.x + r.w / 2, r.y + r.h / 2).object == object;
    return found.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void WebFrontEnd::pointer(PointerEvent event, float deviceX, float deviceY) {
    input_.pointer(engine_, event, layout_.canvasX(deviceX), layout_.canvasY(deviceY),
                   layout_.reach());
}

void WebFrontEnd::wheel(float deviceDy) {
    // A distance, not a position, so only the scale applies: at scale 2, 100 device pixels scroll
    // 50 canvas ones.
    input_.wheel(engine_, deviceDy / layout_.scale);
}

bool WebFrontEnd::key(const std::string& name) {
    return input_.key(engine_, name);
}

void WebFrontEnd::back() {
    input_.back();
}

void WebFrontEnd::typed(int field, const std::string& text) {
    DomFields::Typed typed = fields_.typed(field, text);
    if (typed.field != nullptr) {
        input_.edit(typed.field, std::move(typed.text));
    }
}

void WebFrontEnd::accessiblePress(const std::string& key) {
    if (Button* button = accessible_.button(key)) {
        input_.press(engine_, *button);
    }
}

void WebFrontEnd::accessiblePage(const std::string& key, int direction) {
    const AccessibleLayer::Page page = accessible_.page(key);
    if (page.view != nullptr) {
        input_.scrollList(*page.view, static_cast<float>(direction) * page.height);
    }
}

}  // namespace velora::platform::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void velora_pointer(int kind, float x, float y, int) {
    using velora::platform::web::PointerEvent;
    // The page sends the position in PointerEvent: 0 Down, 1 Move, 2 Up, 3 Cancel, 4 Leave.
    // Reordering the enum changes what its numbers mean, and a number outside it is dropped before
    // the cast.
    if (velora::platform::web::live != nullptr && kind >= 0 && kind <= 4) {
        velora::platform::web::live->pointer(static_cast<PointerEvent>(kind), x, y);
    }
}

EMSCRIPTEN_KEEPALIVE void velora_wheel(float dy) {
    if (velora::platform::web::live != nullptr) {
        velora::platform::web::live->wheel(dy);
    }
}

EMSCRIPTEN_KEEPALIVE int velora_key(const char* name) {
    return velora::platform::web::live != nullptr && velora::platform::web::live->key(name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void velora_back() {
    if (velora::platform::web::live != nullptr) {
        velora::platform::web::live->back();
    }
}

EMSCRIPTEN_KEEPALIVE char* velora_inspect(const char* name) {
    const std::string found = velora::platform::web::live != nullptr
                                  ? velora::platform::web::live->inspect(name)
                                  : "null";
    // The string dies when this returns, so the page gets a malloc copy, terminating zero
    // included, which the caller owns and must free.
    char* copy = static_cast<char*>(std::malloc(found.size() + 1));
    std::memcpy(copy, found.c_str(), found.size() + 1);
    return copy;
}

EMSCRIPTEN_KEEPALIVE void velora_field_input(int field, const char* text) {
    if (velora::platform::web::live != nullptr) {
        velora::platform::web::live->typed(field, text);
    }
}

EMSCRIPTEN_KEEPALIVE void velora_a11y_press(const char* key) {
    if (velora::platform::web::live != nullptr) {
        velora::platform::web::live->accessiblePress(key);
    }
}

EMSCRIPTEN_KEEPALIVE void velora_a11y_page(const char* key, int direction) {
    if (velora::platform::web::live != nullptr && (direction == -1 || direction == 1)) {
        velora::platform::web::live->accessiblePage(key, direction);
    }
}
}

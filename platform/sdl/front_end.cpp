#include "platform/sdl/front_end.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/log.h"
#include "platform/present/canvas_shape.h"
#include "platform/sdl/font_library.h"
#include "platform/sdl/input_router.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/scene_renderer.h"

namespace velora::platform::sdl {
namespace {

// A frame after a stall (a dragged window, a debugger) counts as this long,
// so the game's clock does not leap.
constexpr double kLongestFrame = 0.25;
// Frames are spaced at least this far apart when nothing else paces them.
constexpr double kShortestFrame = 1.0 / 60.0;
// Pixels a side of the window's icon; desktops scale it down as they need.
constexpr int kIconSize = 128;

constexpr const char* kNoDisplay =
    "no display to open a window on (set DISPLAY or WAYLAND_DISPLAY, or "
    "SDL_VIDEODRIVER=offscreen for a window that is never shown)";

// Whether SDL_VIDEODRIVER names the offscreen driver, alone or in a list.
bool askedForOffscreen() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked == nullptr) {
        return false;
    }
    std::string list(asked);
    std::transform(list.begin(), list.end(), list.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return list.find("offscreen") != std::string::npos;
}

// Ctrl+Q quits, as on most desktops.
bool quitKey(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_q &&
           (event.key.keysym.mod & KMOD_CTRL) != 0;
}

// The name of a GL renderer's driver when it draws with the processor:
// Mesa's software rasterisers, as on a machine or a virtual display with no
// graphics card. Empty for any other renderer.
std::string softwareGlDriver(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::string_view(info.name).find("opengl") != 0) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString == nullptr ? nullptr : getString(kGlRenderer);
    if (name == nullptr) {
        return {};
    }
    const std::string driver(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (driver.find(software) != std::string::npos) {
            return driver;
        }
    }
    return {};
}

}  // namespace

struct SdlFrontEnd::Parts {
    Parts(Engine& e, FrontEndOptions o) : engine(e), options(std::move(o)) {}
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    ~Parts() {
        input.reset();
        scene.reset();
        fonts.reset();
        if (ttfStarted) {
            TTF_Quit();
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool start(std::string& error);
    // The canvas for the window's size, as the window opens and each time
    // it is resized, turned full screen or back.
    void fitCanvasToWindow();
    // Draws the engine's canvas, whatever set its shape (the window, or a
    // script), at the renderer's logical size.
    void followCanvas();
    void pump();
    void drawFrame(const PointerState& pointer, float scale);

    Engine& engine;
    FrontEndOptions options;
    bool videoStarted = false;
    bool ttfStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<InputRouter> input;
    // What the window shows; a frame that would show the same is not drawn.
    std::uint64_t shownSignature = 0;
    bool mustDraw = true;
    std::uint64_t framesDrawn = 0;
    bool quit = false;
};

bool SdlFrontEnd::Parts::start(std::string& error) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((asked == nullptr || *asked == '\0') && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        // Probing for a display that is not there only prints the probes'
        // complaints before SDL settles on the offscreen driver.
        error = kNoDisplay;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    videoStarted = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    int width = kCanvasWidth;
    int height = kCanvasHeight;
    // The offscreen driver's display is only nominal, and its window is never
    // seen: it keeps the canvas size there.
    const bool offscreen = std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen";
    if (offscreen && !askedForOffscreen()) {
        // SDL falls back to it by itself where it finds no display, and a
        // window that nobody sees would run until it is killed.
        error = kNoDisplay;
        return false;
    }
    if (offscreen) {
        // Otherwise SDL puts a GL texture behind the software renderer's
        // window surface, loading the system's GL driver after all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_Rect usable;
    if (!offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h < height + 80) {
        height = std::max(kCanvasHeight / 2, usable.h - 80);
        width = height * kCanvasWidth / kCanvasHeight;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.mode == WindowMode::Fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, flags);
    if (window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window, kCanvasWidth / 3, kCanvasWidth / 3);
    if (options.icon.face.a > 0 || !options.icon.shapes.empty()) {
        if (SDL_Surface* icon = drawIcon(options.icon, kIconSize)) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        }
    }
    // Offscreen frames are only ever read back: SDL's own software renderer
    // draws them the same on every machine, with no graphics driver involved.
    if (!offscreen) {
        renderer = SDL_CreateRenderer(
            window, -1,
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    }
    if (const std::string driver = renderer == nullptr ? "" : softwareGlDriver(renderer);
        !driver.empty()) {
        // A GL that rasterises in software costs several times what SDL's own
        // renderer does drawing straight into the window's pixels.
        engine.log().info("window",
                          "Window: " + driver + " draws on the processor; drawing without it");
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (renderer == nullptr) {
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    fitCanvasToWindow();
    followCanvas();
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

    if (TTF_Init() < 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return false;
    }
    ttfStarted = true;
    fonts = FontLibrary::load(error);
    if (fonts == nullptr) {
        return false;
    }
    scene = std::make_unique<SceneRenderer>(renderer, *fonts, options.theme);
    input = std::make_unique<InputRouter>(options.keys, *scene, engine.log());
    // Text input runs only while a field has the keyboard.
    SDL_StopTextInput();
    engine.log().info("window", std::string("Window: ") + SDL_GetCurrentVideoDriver() + " video, " +
                                    info.name + " renderer, vsync " + (vsync ? "on" : "off"));
    return true;
}

void SdlFrontEnd::Parts::fitCanvasToWindow() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    engine.setCanvas(present::canvasFor(static_cast<float>(width), static_cast<float>(height)));
}

void SdlFrontEnd::Parts::followCanvas() {
    const CanvasSize canvas = engine.canvas();
    int width = 0;
    int height = 0;
    SDL_RenderGetLogicalSize(renderer, &width, &height);
    if (width != canvas.width || height != canvas.height) {
        SDL_RenderSetLogicalSize(renderer, canvas.width, canvas.height);
        mustDraw = true;
    }
}

void SdlFrontEnd::Parts::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT) {
            // Exposed, resized or moved between displays: draw afresh.
            mustDraw = true;
            scene->forgetShown();
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                fitCanvasToWindow();
            }
        }
        if (event.type == SDL_QUIT || quitKey(event) ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            quit = true;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11) {
            if (event.key.repeat == 0) {
                const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
        } else {
            input->handle(event, engine);
        }
    }
}

void SdlFrontEnd::Parts::drawFrame(const PointerState& pointer, float scale) {
    const SDL_Color letterbox = toSdl(options.theme.letterbox);
    SDL_SetRenderDrawColor(renderer, letterbox.r, letterbox.g, letterbox.b, letterbox.a);
    SDL_RenderClear(renderer);
    scene->draw(engine, pointer, input->focus(), scale);
}

SdlFrontEnd::SdlFrontEnd(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

std::unique_ptr<SdlFrontEnd> SdlFrontEnd::open(Engine& engine, FrontEndOptions options,
                                               std::string& error) {
    auto parts = std::make_unique<Parts>(engine, std::move(options));
    if (!parts->start(error)) {
        return nullptr;
    }
    std::unique_ptr<SdlFrontEnd> frontEnd(new SdlFrontEnd(std::move(parts)));
    engine.setPresenter(frontEnd.get());
    return frontEnd;
}

SdlFrontEnd::~SdlFrontEnd() {
    parts_->engine.setPresenter(nullptr);
}

void SdlFrontEnd::run() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!parts_->quit) {
        const Uint64 start = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(start - last) / frequency;
        last = start;
        step(std::min(dt, kLongestFrame));
        // Paced also with vsync: a display that does not really wait (a
        // virtual one, a driver that ignores the request) would otherwise
        // spin a core. With a real 60 Hz vsync the frame already lasts this long.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (spent < kShortestFrame) {
            SDL_Delay(static_cast<Uint32>((kShortestFrame - spent) * 1000));
        }
    }
}

std::vector<PressResult> SdlFrontEnd::step(double dt, FrameInput extra) {
    parts_->pump();
    FrameInput input = std::move(extra);
    FrameInput gathered = parts_->input->take();
    input.presses.insert(input.presses.end(), gathered.presses.begin(), gathered.presses.end());
    for (auto& edit : gathered.edits) {
        input.edits.push_back(std::move(edit));
    }
    input.scrolls.insert(input.scrolls.end(), gathered.scrolls.begin(), gathered.scrolls.end());
    input.backKeyDown = input.backKeyDown || gathered.backKeyDown;
    return parts_->engine.runFrame(dt, input);
}

bool SdlFrontEnd::screenshot(const std::string& path, std::string& error) {
    SDL_Renderer* renderer = parts_->renderer;
    parts_->followCanvas();
    const CanvasSize canvas = parts_->engine.canvas();
    SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, canvas.width, canvas.height);
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormat(0, canvas.width, canvas.height, 24, SDL_PIXELFORMAT_RGB24);
    bool saved = false;
    if (target == nullptr || image == nullptr || SDL_SetRenderTarget(renderer, target) < 0) {
        error = std::string("cannot draw off screen: ") + SDL_GetError();
    } else {
        parts_->drawFrame(PointerState{}, 1);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, image->pixels,
                                 image->pitch) < 0) {
            error = std::string("cannot read the frame back: ") + SDL_GetError();
        } else if (std::string why; !writePng(*image, path, why)) {
            error = "cannot write the PNG: " + why;
        } else {
            saved = true;
        }
        SDL_SetRenderTarget(renderer, nullptr);
    }
    if (image != nullptr) {
        SDL_FreeSurface(image);
    }
    if (target != nullptr) {
        SDL_DestroyTexture(target);
    }
    return saved;
}

bool SdlFrontEnd::quitRequested() const {
    return parts_->quit;
}

std::uint64_t SdlFrontEnd::framesDrawn() const {
    return parts_->framesDrawn;
}

std::uint64_t SdlFrontEnd::textBuilds() const {
    return parts_->scene->textCache().builds();
}

void SdlFrontEnd::redrawWhole() {
    parts_->mustDraw = true;
    parts_->scene->forgetShown();
    present();
}

void SdlFrontEnd::present() {
    SDL_SetRenderTarget(parts_->renderer, nullptr);
    parts_->followCanvas();
    float scale = 1;
    SDL_RenderGetScale(parts_->renderer, &scale, nullptr);
    const PointerState pointer = parts_->input->pointer();
    const std::uint64_t signature =
        parts_->scene->signature(parts_->engine, pointer, parts_->input->focus(), scale);
    if (!parts_->mustDraw && signature == parts_->shownSignature) {
        return;
    }
    parts_->mustDraw = false;
    parts_->shownSignature = signature;
    ++parts_->framesDrawn;
    parts_->scene->present(parts_->engine, pointer, parts_->input->focus(), scale);
    SDL_RenderPresent(parts_->renderer);
}

}  // namespace velora::platform::sdl

#include "platform/sdl/retained_frame.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/sdl/pixel_blend.h"
#include "platform/sdl/text_cache.h"
#include "platform/sdl/window_blend.h"

namespace velora::platform::sdl {
namespace {

// Damage may run an output pixel and more past the right and bottom edges:
// SDL turns a clip rectangle into output pixels by its corner and its size
// apart, each scaled and rounded down, so one that ended at the canvas's edge
// would leave out its last column or row wherever the scale is not whole.
SDL_Rect damageBounds(const SDL_Rect& canvas, float pixel) {
    const int past = static_cast<int>(std::ceil(pixel)) + 1;
    return {0, 0, canvas.w + past, canvas.h + past};
}

bool overlaps(const SDL_FRect& reach, const SDL_Rect& area) {
    return reach.w > 0 && reach.h > 0 && reach.x < static_cast<float>(area.x + area.w) &&
           reach.x + reach.w > static_cast<float>(area.x) &&
           reach.y < static_cast<float>(area.y + area.h) &&
           reach.y + reach.h > static_cast<float>(area.y);
}

}  // namespace

RetainedFrame::RetainedFrame(SDL_Renderer* renderer) : renderer_(renderer) {
    // SDL's own renderer draws into the window's pixels, which stay as drawn
    // from one frame to the next: the canvas is kept there.
    SDL_RendererInfo info;
    inWindow_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

RetainedFrame::~RetainedFrame() {
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
}

Uint32 RetainedFrame::textureFormat() const {
    // The window's own, where the renderer draws into it: blending works out
    // as in the window, and the copy is a plain one of rows.
    const Uint32 window = SDL_GetWindowPixelFormat(SDL_RenderGetWindow(renderer_));
    SDL_RendererInfo info;
    if (window != SDL_PIXELFORMAT_UNKNOWN && SDL_GetRendererInfo(renderer_, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            if (info.texture_formats[i] == window) {
                return window;
            }
        }
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

bool RetainedFrame::viewport(SDL_Rect& pixels, float& scale) const {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) < 0 || w <= 0 || h <= 0) {
        return false;
    }
    SDL_RenderGetScale(renderer_, &scale, nullptr);
    int logicalW = 0;
    int logicalH = 0;
    SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
    pixels = {0, 0, w, h};
    if (logicalW <= 0 || logicalH <= 0 || scale <= 0) {
        scale = scale > 0 ? scale : 1;
        return true;
    }
    // As SDL letterboxes a logical size: the canvas fills one side of the
    // output and is centred along the other.
    const float want = static_cast<float>(logicalW) / static_cast<float>(logicalH);
    const float real = static_cast<float>(w) / static_cast<float>(h);
    if (std::fabs(want - real) < 0.0001) {
        return true;
    }
    if (want > real) {
        pixels.h = static_cast<int>(std::floor(static_cast<float>(logicalH) * scale));
        pixels.y = (h - pixels.h) / 2;
    } else {
        pixels.w = static_cast<int>(std::floor(static_cast<float>(logicalW) * scale));
        pixels.x = (w - pixels.w) / 2;
    }
    return true;
}

void RetainedFrame::show(std::vector<DrawStep>& steps, Color letterbox) {
    SDL_Rect pixels{};
    float scale = 1;
    if (!viewport(pixels, scale)) {
        return;
    }
    // The letterbox lies outside every damaged area: a new colour there is
    // a new frame.
    if (!(letterbox == letterbox_)) {
        letterbox_ = letterbox;
        valid_ = false;
    }
    SDL_Point logical{0, 0};
    SDL_RenderGetLogicalSize(renderer_, &logical.x, &logical.y);
    if (pixels.w != width_ || pixels.h != height_ || scale != scale_ || logical.x != canvas_.x ||
        logical.y != canvas_.y) {
        canvas_ = logical;
        if (texture_ != nullptr) {
            SDL_DestroyTexture(texture_);
            texture_ = nullptr;
        }
        width_ = pixels.w;
        height_ = pixels.h;
        scale_ = scale;
        forget();
    }
    if (!inWindow_ && texture_ == nullptr) {
        texture_ = SDL_CreateTexture(renderer_, textureFormat(), SDL_TEXTUREACCESS_TARGET, width_,
                                     height_);
        if (texture_ == nullptr) {
            return;
        }
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }

    const float pixel = 1 / scale;
    if (!inWindow_) {
        SDL_SetRenderTarget(renderer_, texture_);
        // The target starts at one output pixel per unit: drawn as the window
        // would draw the canvas, so the texture holds the same pixels.
        SDL_RenderSetScale(renderer_, scale, scale);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    int logicalW = 0;
    int logicalH = 0;
    SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
    const SDL_Rect canvas{0, 0, logicalW > 0 ? logicalW : width_,
                          logicalH > 0 ? logicalH : height_};
    if (SDL_Surface* surface = veiledSurface(steps, canvas)) {
        showVeiled(steps, *surface, pixel, canvas, letterbox);
        return;
    }
    if (shownVeiled_) {
        // The veil has gone: what it covered is a copy away.
        SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer_));
        if (surface != nullptr && beneathValid_ && SDL_RenderFlush(renderer_) == 0) {
            restoreBeneath(*surface);
            shown_.swap(beneathSteps_);
        } else {
            valid_ = false;
        }
        shownVeiled_ = false;
        beneathValid_ = false;
        // A whole canvas of memory, needed again only at the next screen
        // change: the game's peak memory is held to a budget.
        beneath_.reset();
        beneathSize_ = 0;
    }
    drawChanges(valid_ ? &shown_ : nullptr, steps, pixel, canvas, letterbox);
    shown_.swap(steps);
    valid_ = true;
    if (inWindow_) {
        return;
    }

    SDL_SetRenderTarget(renderer_, nullptr);
    const SDL_Color around = toSdl(letterbox);
    SDL_SetRenderDrawColor(renderer_, around.r, around.g, around.b, around.a);
    SDL_RenderClear(renderer_);
    // At one unit per output pixel the copy lands on whole pixels, unscaled.
    float windowScaleX = 1;
    float windowScaleY = 1;
    SDL_RenderGetScale(renderer_, &windowScaleX, &windowScaleY);
    SDL_RenderSetScale(renderer_, 1, 1);
    const SDL_Rect whole{0, 0, width_, height_};
    SDL_RenderCopy(renderer_, texture_, nullptr, &whole);
    SDL_RenderSetScale(renderer_, windowScaleX, windowScaleY);
}

void RetainedFrame::drawChanges(const std::vector<DrawStep>* from,
                                const std::vector<DrawStep>& steps, float pixel,
                                const SDL_Rect& canvas, Color letterbox) {
    if (from != nullptr) {
        finder_.find(*from, steps, pixel, damageBounds(canvas, pixel), damage_);
    }
    if (from == nullptr || damage_.whole) {
        redraw(steps, nullptr, pixel, canvas, letterbox);
        return;
    }
    for (const SDL_Rect& area : damage_.rects) {
        redraw(steps, &area, pixel, canvas, letterbox);
    }
}

SDL_Surface* RetainedFrame::veiledSurface(const std::vector<DrawStep>& steps,
                                          const SDL_Rect& canvas) const {
    if (!inWindow_ || steps.empty() || scale_ != 1 || canvas.w != width_ || canvas.h != height_) {
        return nullptr;
    }
    const DrawStep& veil = steps.back();
    if (veil.kind != DrawStep::Kind::Fill || veil.clipped || veil.size >= 1 || veil.color.a <= 0 ||
        veil.rect.x > 0 || veil.rect.y > 0 ||
        veil.rect.x + veil.rect.w < static_cast<float>(canvas.w) ||
        veil.rect.y + veil.rect.h < static_cast<float>(canvas.h)) {
        return nullptr;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer_));
    if (surface == nullptr || surface->w != width_ || surface->h != height_ ||
        !blendsPixelsOf(*surface->format) || SDL_MUSTLOCK(surface)) {
        return nullptr;
    }
    return surface;
}

void RetainedFrame::showVeiled(std::vector<DrawStep>& steps, SDL_Surface& surface, float pixel,
                               const SDL_Rect& canvas, Color letterbox) {
    nextBeneath_.assign(steps.begin(), steps.end() - 1);
    if (!beneathValid_) {
        // The window holds the frame shown, unless that was veiled too.
        drawChanges(valid_ && !shownVeiled_ ? &shown_ : nullptr, nextBeneath_, pixel, canvas,
                    letterbox);
        SDL_RenderFlush(renderer_);
        keepBeneath(surface);
    } else {
        finder_.find(beneathSteps_, nextBeneath_, pixel, damageBounds(canvas, pixel), damage_);
        if (damage_.whole || !damage_.rects.empty()) {
            SDL_RenderFlush(renderer_);
            restoreBeneath(surface);
            drawChanges(&beneathSteps_, nextBeneath_, pixel, canvas, letterbox);
            SDL_RenderFlush(renderer_);
            keepBeneath(surface);
        }
    }
    beneathSteps_.swap(nextBeneath_);
    beneathValid_ = true;

    SDL_RenderFlush(renderer_);
    const BlendWeights weights =
        blendWeights(toSdl(steps.back().color), surface.format->Amask != 0);
    auto* rows = static_cast<Uint8*>(surface.pixels);
    if (surface.pitch == width_ * 4) {
        // Rows without a gap between them: one run, so the lanes' setup and
        // the short end that does not fill them are paid once.
        blendPixels(beneath_.get(), reinterpret_cast<std::uint32_t*>(rows), width_ * height_,
                    weights);
    } else {
        for (int y = 0; y < height_; ++y) {
            blendPixels(beneath_.get() + static_cast<std::size_t>(y) * width_,
                        reinterpret_cast<std::uint32_t*>(rows + y * surface.pitch), width_,
                        weights);
        }
    }
    shown_.swap(steps);
    valid_ = true;
    shownVeiled_ = true;
}

void RetainedFrame::keepBeneath(const SDL_Surface& surface) {
    const std::size_t size = static_cast<std::size_t>(width_) * height_;
    if (beneathSize_ != size) {
        // Not zeroed: every pixel is copied in right away.
        beneath_ = std::make_unique_for_overwrite<std::uint32_t[]>(size);
        beneathSize_ = size;
    }
    const auto* rows = static_cast<const Uint8*>(surface.pixels);
    for (int y = 0; y < height_; ++y) {
        std::memcpy(beneath_.get() + static_cast<std::size_t>(y) * width_, rows + y * surface.pitch,
                    static_cast<std::size_t>(width_) * 4);
    }
}

void RetainedFrame::restoreBeneath(SDL_Surface& surface) const {
    auto* rows = static_cast<Uint8*>(surface.pixels);
    for (int y = 0; y < height_; ++y) {
        std::memcpy(rows + y * surface.pitch, beneath_.get() + static_cast<std::size_t>(y) * width_,
                    static_cast<std::size_t>(width_) * 4);
    }
}

bool RetainedFrame::coversEverything(const std::vector<DrawStep>& steps,
                                     const SDL_Rect& canvas) const {
    if (steps.empty() || scale_ != 1 || canvas.w != width_ || canvas.h != height_) {
        return false;
    }
    const DrawStep& first = steps.front();
    return first.kind == DrawStep::Kind::Fill && !first.clipped && first.size < 1 &&
           first.color.a >= 1 && first.rect.x <= 0 && first.rect.y <= 0 &&
           first.rect.x + first.rect.w >= static_cast<float>(canvas.w) &&
           first.rect.y + first.rect.h >= static_cast<float>(canvas.h);
}

void RetainedFrame::redraw(const std::vector<DrawStep>& steps, const SDL_Rect* area, float pixel,
                           const SDL_Rect& canvas, Color letterbox) {
    const SDL_Color clear = toSdl(letterbox);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    if (area == nullptr) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        // A screen's opaque background sets every pixel the clear would:
        // clearing first would write the whole canvas twice.
        if (!coversEverything(steps, canvas)) {
            SDL_RenderClear(renderer_);
        }
    } else {
        // Cleared as the window is before a frame, then drawn again with
        // every step that reaches it, clipped to it.
        SDL_RenderSetClipRect(renderer_, area);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    for (const DrawStep& step : steps) {
        SDL_Rect clip{};
        const SDL_Rect* within = nullptr;
        if (area != nullptr) {
            if (!overlaps(step.reach(pixel), *area)) {
                continue;
            }
            clip = *area;
            if (step.clipped && SDL_IntersectRect(&step.clip, area, &clip) == SDL_FALSE) {
                continue;
            }
            within = &clip;
        } else if (step.clipped) {
            within = &step.clip;
        }
        SDL_RenderSetClipRect(renderer_, within);
        drawStep(renderer_, step, pixel);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace velora::platform::sdl

#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/color.h"
#include "platform/sdl/damage.h"
#include "platform/sdl/draw_step.h"

namespace velora::platform::sdl {

// The canvas as it was last shown, together with the steps that drew it:
// in the window itself when SDL's own renderer draws it (the window's
// pixels stay as drawn between frames), otherwise in a texture of the
// window's own pixels, copied into the window one output pixel to one.
// Showing a frame draws again only where its steps differ from those,
// clearing each such area first and drawing there everything that reaches
// it, in order, so the canvas holds what drawing the whole frame would give.
// Nothing is allocated once the lists have grown to a screen's size.
//
// A veil over the whole canvas that clears as a screen comes in changes
// every pixel in every frame of the fade: while one shows, the canvas
// beneath it is kept apart, drawn once (and again only where it changes),
// and each frame is that copy with the veil blended over it in one pass.
class RetainedFrame {
  public:
    explicit RetainedFrame(SDL_Renderer* renderer);
    ~RetainedFrame();
    RetainedFrame(const RetainedFrame&) = delete;
    RetainedFrame& operator=(const RetainedFrame&) = delete;

    // Brings the canvas up to `steps` and shows it in the window, over the
    // letterbox. The steps are kept; `steps` gets back an old list to
    // record the next frame into.
    void show(std::vector<DrawStep>& steps, Color letterbox);
    // The next frame is drawn in full (the window was exposed, or a frame
    // was drawn past this one).
    void forget() {
        valid_ = false;
        beneathValid_ = false;
        shownVeiled_ = false;
    }

  private:
    // The canvas's place in the window, in output pixels, as SDL's logical
    // size puts it; false when the renderer has no output.
    bool viewport(SDL_Rect& pixels, float& scale) const;
    Uint32 textureFormat() const;
    // Draws `area` again, or the whole texture when it is null.
    void redraw(const std::vector<DrawStep>& steps, const SDL_Rect* area, float pixel,
                const SDL_Rect& canvas, Color letterbox);
    // Whether the first step, an opaque rectangle, sets every pixel of the
    // canvas, which fills the target at one output pixel per unit.
    bool coversEverything(const std::vector<DrawStep>& steps, const SDL_Rect& canvas) const;
    // Brings the canvas from showing `from` (null: anything) to `steps`.
    void drawChanges(const std::vector<DrawStep>* from, const std::vector<DrawStep>& steps,
                     float pixel, const SDL_Rect& canvas, Color letterbox);
    // The window's pixels when `steps` end in a veil this can blend itself:
    // the canvas fills the window at one output pixel per unit, in a layout
    // blendPixels() takes. Null otherwise.
    SDL_Surface* veiledSurface(const std::vector<DrawStep>& steps, const SDL_Rect& canvas) const;
    void showVeiled(std::vector<DrawStep>& steps, SDL_Surface& surface, float pixel,
                    const SDL_Rect& canvas, Color letterbox);
    void keepBeneath(const SDL_Surface& surface);
    void restoreBeneath(SDL_Surface& surface) const;

    SDL_Renderer* renderer_;
    bool inWindow_ = false;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    float scale_ = 0;
    // The canvas's logical size it holds: a new shape is a new frame.
    SDL_Point canvas_{0, 0};
    Color letterbox_;
    bool valid_ = false;
    std::vector<DrawStep> shown_;
    DamageFinder finder_;
    Damage damage_;
    // The canvas beneath the veil, row after row, and the steps it shows.
    std::unique_ptr<std::uint32_t[]> beneath_;
    std::size_t beneathSize_ = 0;
    std::vector<DrawStep> beneathSteps_;
    std::vector<DrawStep> nextBeneath_;
    bool beneathValid_ = false;
    bool shownVeiled_ = false;
};

}  // namespace velora::platform::sdl

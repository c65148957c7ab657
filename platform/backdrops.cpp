/*
 * Keeps each drawn rectangle with its colour already blended, so a lookup needs only the newest
 * rectangle that contains the point.
 */
#include "platform/backdrops.h"

#include "platform/look.h"

namespace velora::platform {

void Backdrops::clear() {
    drawn_.clear();
    drawn_.push_back({{-1e6f, -1e6f, 2e6f, 2e6f}, kBlack});
}

void Backdrops::draw(const Rect& rect, Color color) {
    drawn_.push_back({rect, look::over(color, under(rect))});
}

Color Backdrops::at(float x, float y) const {
    for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
        if (it->rect.contains(x, y)) {
            return it->color;
        }
    }
    return kBlack;
}

std::optional<Color> Backdrops::rimFor(Color ink, const Rect& box, const Theme& theme) const {
    const Color beneath = under(box);
    const Color seen = look::over(ink, beneath);
    if (contrastRatio(seen, beneath) >= look::kLeastContrast) {
        return std::nullopt;
    }
    // Ink is judged as it shows over the backdrop, not by its raw colour; when both rims contrast
    // equally, the dark one wins.
    return contrastRatio(seen, theme.darkRim) >= contrastRatio(seen, theme.lightRim)
               ? theme.darkRim
               : theme.lightRim;
}

}  // namespace velora::platform

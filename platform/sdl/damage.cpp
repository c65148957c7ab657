/*
 * Compares the draw steps on show with the next ones and finds which parts of the canvas need
 * drawing again. find groups both lists into runs of neighbouring steps with one owner, pairs the
 * runs by owner, and passes those that changed, appeared or vanished to add, which gathers their
 * areas into a few rectangles. The result is either a whole redraw or a list of rectangles clipped
 * to the canvas; an empty list without the whole flag means that nothing visible changed. The
 * working lists are reset on each call, so nothing carries over.
 */
#include "platform/sdl/damage.h"

#include <algorithm>
#include <cmath>

namespace velora::platform::sdl {
namespace {

// More rectangles than this are merged: each one is a pass over the steps.
constexpr std::size_t kMostRects = 4;
// Past this share of the canvas a whole redraw costs no more.
constexpr double kMostDamagedShare = 0.6;

long area(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

SDL_Rect bounding(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both;
    SDL_UnionRect(&a, &b, &both);
    return both;
}

// Meeting or overlapping: merged, they cover no more than apart.
bool touching(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

bool sameSteps(const std::vector<DrawStep>& a, std::size_t aFirst, const std::vector<DrawStep>& b,
               std::size_t bFirst, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!a[aFirst + i].sameLook(b[bFirst + i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

void DamageFinder::runsOf(const std::vector<DrawStep>& steps, std::vector<Run>& runs) {
    runs.clear();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Only neighbouring steps are joined, so an owner whose steps are split by another's gets
        // several runs.
        if (runs.empty() || runs.back().owner != steps[i].owner) {
            runs.push_back({steps[i].owner, i, 0});
        }
        ++runs.back().count;
    }
}

void DamageFinder::add(const std::vector<DrawStep>& steps, const Run& run, float pixel) {
    for (std::size_t i = run.first; i < run.first + run.count; ++i) {
        const SDL_FRect reach = steps[i].reach(pixel);
        if (reach.w <= 0 || reach.h <= 0) {
            continue;
        }
        // Rounds outwards and adds a pixel on each side: a reach from 10.3 to 15.5 becomes 9 to
        // 17.
        const int left = static_cast<int>(std::floor(reach.x)) - 1;
        const int top = static_cast<int>(std::floor(reach.y)) - 1;
        const int right = static_cast<int>(std::ceil(reach.x + reach.w)) + 1;
        const int bottom = static_cast<int>(std::ceil(reach.y + reach.h)) + 1;
        SDL_Rect rect{left, top, right - left, bottom - top};
        for (std::size_t k = 0; k < rects_.size();) {
            if (touching(rects_[k], rect)) {
                rect = bounding(rects_[k], rect);
                rects_.erase(rects_.begin() + static_cast<long>(k));
                // The grown rectangle may now touch ones already passed, so the search starts
                // over.
                k = 0;
            } else {
                ++k;
            }
        }
        if (rects_.size() < kMostRects) {
            rects_.push_back(rect);
            continue;
        }
        // Into the one it grows least.
        auto cheapest = std::min_element(
            rects_.begin(), rects_.end(), [&rect](const SDL_Rect& a, const SDL_Rect& b) {
                // Compares growth, not size: enlarging an area of 100 to 150 is preferred to
                // enlarging one of 20 to 90.
                return area(bounding(a, rect)) - area(a) < area(bounding(b, rect)) - area(b);
            });
        *cheapest = bounding(*cheapest, rect);
    }
}

void DamageFinder::find(const std::vector<DrawStep>& shown, const std::vector<DrawStep>& next,
                        float pixel, const SDL_Rect& canvas, Damage& out) {
    out.whole = false;
    out.rects.clear();
    rects_.clear();
    runsOf(shown, shownRuns_);
    runsOf(next, nextRuns_);
    byOwner_.clear();
    for (std::size_t i = 0; i < shownRuns_.size(); ++i) {
        byOwner_.emplace_back(shownRuns_[i].owner, i);
    }
    // Sorted by owner and then by run index, so the binary search below finds an owner's first
    // run.
    std::sort(byOwner_.begin(), byOwner_.end());
    matched_.assign(shownRuns_.size(), false);

    std::size_t lastMatched = 0;
    bool anyMatched = false;
    for (const Run& run : nextRuns_) {
        auto found = std::lower_bound(byOwner_.begin(), byOwner_.end(), run.owner,
                                      [](const std::pair<const Object*, std::size_t>& e,
                                         const Object* o) { return e.first < o; });
        // A run whose owner is new, or whose owner's first run is already paired, counts as newly
        // drawn. An owner with two runs therefore has its second redrawn even if it did not
        // change.
        if (found == byOwner_.end() || found->first != run.owner || matched_[found->second]) {
            add(next, run, pixel);
            continue;
        }
        const std::size_t index = found->second;
        matched_[index] = true;
        // Objects drawn in another order cover one another otherwise.
        if (anyMatched && index < lastMatched) {
            out.whole = true;
            return;
        }
        anyMatched = true;
        lastMatched = index;
        const Run& was = shownRuns_[index];
        // The counts are compared first because sameSteps reads the same number of steps from both
        // lists. A changed run damages its old area, to uncover what lay beneath, and its new one.
        if (was.count != run.count || !sameSteps(shown, was.first, next, run.first, run.count)) {
            add(shown, was, pixel);
            add(next, run, pixel);
        }
    }
    // Runs left without a partner are gone from the next frame, and the place they held must be
    // painted over.
    for (std::size_t i = 0; i < shownRuns_.size(); ++i) {
        if (!matched_[i]) {
            add(shown, shownRuns_[i], pixel);
        }
    }

    long damaged = 0;
    for (const SDL_Rect& rect : rects_) {
        SDL_Rect inside;
        // Rectangles wholly off the canvas are dropped here, so changes out of sight cost no
        // drawing.
        if (SDL_IntersectRect(&rect, &canvas, &inside) == SDL_TRUE) {
            out.rects.push_back(inside);
            damaged += area(inside);
        }
    }
    if (static_cast<double>(damaged) > kMostDamagedShare * static_cast<double>(area(canvas))) {
        out.whole = true;
        out.rects.clear();
    }
}

}  // namespace velora::platform::sdl

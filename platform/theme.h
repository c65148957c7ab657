#pragma once

#include "platform/color.h"

namespace velora::platform {

// The colours a front end draws with where no widget names one; the app
// gives its own, so that the whole screen keeps to one palette.
struct Theme {
    // Around the canvas when the window's shape is not the canvas's.
    Color letterbox = kBlack;
    // Around the text field that has the keyboard.
    Color focusRing = kWhite;
    Color fieldFace = kWhite;
    Color fieldInk = kBlack;
    Color placeholderInk = kGray;
    // The rim drawn around text whose colour alone would not stand out from
    // what lies beneath: the dark one behind light text, the light one
    // behind dark text.
    Color darkRim = kBlack;
    Color lightRim = kWhite;
};

}  // namespace velora::platform

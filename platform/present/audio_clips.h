#pragma once

#include <vector>

#include "platform/widgets.h"

namespace velora::platform::present {

// The game's sounds, made in code: mono samples from -1 to 1 at the given
// rate. Tick is one second of a clock's tick and tock, made to be looped;
// correct is a bright two-note chime, wrong a low buzz, tap a short click.
std::vector<float> synthesiseClip(SoundClip clip, int sampleRate);

}  // namespace velora::platform::present

#pragma once

#include <string>

namespace velora::platform::sdl {

// The file fontconfig picks for a pattern such as "DejaVu Sans:weight=bold",
// preferring faces with Turkish, in `path` (empty when nothing matches);
// false, with the reason, when fontconfig cannot be loaded or started.
// fontconfig is loaded by the first call, the first time the faces are not
// where their package puts them, and kept: linked, it would be loaded by
// every start of the game, and nearly every start finds the faces in place.
// Main thread only.
bool findFontFile(const char* pattern, std::string& path, std::string& error);

}  // namespace velora::platform::sdl

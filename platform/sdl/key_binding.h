#pragma once

#include <string>
#include <vector>

namespace velora::platform::sdl {

// A keyboard shortcut: the key, by its SDL name ("1", "A", "Return",
// "Keypad Enter"), presses the first of the named objects that is an active,
// interactable button right then. The app gives the map; while a text field
// has the keyboard, only keys that type nothing (such as Return) act.
struct KeyBinding {
    std::string key;
    std::vector<std::string> objects;
};

}  // namespace velora::platform::sdl

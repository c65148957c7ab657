#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// What the routes would store, as a check of a row that came from elsewhere
// (a database copied over): each says why the routes would never have
// written the value, or nullopt when they would.

// A player's name, as addscore.php takes it ("empty name", "name too long").
std::optional<std::string> nameRefusal(std::string_view name);

// A suggestion's texts, as oner.php takes them: soru and dogru required,
// soru up to 200 code points, the answers up to 80 ("soru too long").
std::optional<std::string> suggestionRefusal(const SuggestionText& text);

// A score addscore.php takes: 0 to the game's ceiling.
bool isStorableScore(long long score);

}  // namespace velora::quiz_server

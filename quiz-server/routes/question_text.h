#pragma once

#include <optional>
#include <string>

#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// Why a maintainer's edit of a question cannot be published, or nothing: the
// same bounds a player's suggestion is taken within, so an edit never puts in
// the feed what the game's fields could not hold.
std::optional<std::string> questionTextProblem(const SuggestionText& text);

}  // namespace velora::quiz_server

// quiz-server/site: the pages at the server's root, their HTML escaping, and
// the game's page served from memory.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "quiz-server/http/http_message.h"
#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// The read-only pages at the server's root, as whole HTML documents. Every
// text from the database is escaped; the pages hold no script.

// The board as display.php sends it, entries already in their order.
std::string leaderboardPage(std::string_view app, const std::vector<BoardEntry>& entries);

// Each app's counts, with a link to its approved suggestions.
std::string maintainerPage(const std::map<std::string, AppCounts>& counts);

// A whole page in the site's look, Turkish, around `body`.
std::string pageDocument(std::string_view title, const std::string& body);

// A page that only says why: a refusal, a missing password.
std::string messagePage(std::string_view title, std::string_view message);

// Header lines every page is sent with.
void addPageHeaders(HttpReply& res);

}  // namespace velora::quiz_server

#pragma once

#include <string>
#include <string_view>

#include "quiz-server/storage/storage.h"

namespace velora::quiz_server {

// Approved suggestions of one app as a JSON array, one object per suggestion with
// id, soru, dogru, y1, y2, y3, approvals and rejections, for review into the bank.
std::string exportApproved(Storage& storage, std::string_view app);

// One line per app with its submissions, names, hidden names, suggestions by
// state and votes.
std::string formatCounts(Storage& storage);

}  // namespace velora::quiz_server

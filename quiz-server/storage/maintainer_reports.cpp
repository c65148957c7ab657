#include "quiz-server/storage/maintainer_reports.h"

#include <nlohmann/json.hpp>

namespace velora::quiz_server {

std::string exportApproved(Storage& storage, std::string_view app) {
    auto list = nlohmann::ordered_json::array();
    for (const auto& s : storage.approved(app)) {
        nlohmann::ordered_json item;
        item["id"] = s.id;
        item["soru"] = s.text.soru;
        item["dogru"] = s.text.dogru;
        item["y1"] = s.text.y1;
        item["y2"] = s.text.y2;
        item["y3"] = s.text.y3;
        item["approvals"] = s.approvals;
        item["rejections"] = s.rejections;
        list.push_back(std::move(item));
    }
    return list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string formatCounts(Storage& storage) {
    std::string out;
    for (const auto& [app, c] : storage.counts()) {
        out += app + ": submissions=" + std::to_string(c.submissions) +
               " names=" + std::to_string(c.names) + " hidden=" + std::to_string(c.hiddenNames) +
               " pending=" + std::to_string(c.pending) + " approved=" + std::to_string(c.approved) +
               " rejected=" + std::to_string(c.rejected) + " votes=" + std::to_string(c.votes) +
               "\n";
    }
    return out;
}

}  // namespace velora::quiz_server

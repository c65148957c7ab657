#include "community/outbox.h"

#include <algorithm>

namespace velora::community {

void Outbox::send(std::string url) {
    if (closed_) {
        return;
    }
    std::erase_if(pending_,
                  [](const platform::HttpRequest& request) { return request.await_ready(); });
    pending_.push_back(http_.get(std::move(url)));
}

}  // namespace velora::community

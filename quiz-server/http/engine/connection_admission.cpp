#include "quiz-server/http/engine/connection_admission.h"

#include <algorithm>

namespace velora::quiz_server {

ConnectionAdmission::Ticket::~Ticket() {
    giveBack();
}

void ConnectionAdmission::Ticket::giveBack() {
    if (auto* owner = std::exchange(owner_, nullptr)) {
        owner->release(address_);
    }
}

std::optional<ConnectionAdmission::Ticket> ConnectionAdmission::admit(const std::string& address,
                                                                      bool pastTotal) {
    std::lock_guard lock(mutex_);
    if (total_ >= maxTotal_ && !pastTotal) {
        return std::nullopt;
    }
    // maxPerAddress_ is at least 1, so an address seen here for the first time
    // is always admitted and no empty entry is left behind.
    std::size_t& mine = perAddress_[address];
    if (mine >= maxPerAddress_ &&
        std::find(unlimited_.begin(), unlimited_.end(), address) == unlimited_.end()) {
        return std::nullopt;
    }
    ++mine;
    ++total_;
    return std::optional<Ticket>(std::in_place, *this, address);
}

bool ConnectionAdmission::roomFor(const std::string& address) const {
    std::lock_guard lock(mutex_);
    const auto it = perAddress_.find(address);
    return it == perAddress_.end() || it->second < maxPerAddress_ ||
           std::find(unlimited_.begin(), unlimited_.end(), address) != unlimited_.end();
}

void ConnectionAdmission::release(const std::string& address) {
    std::lock_guard lock(mutex_);
    --total_;
    const auto it = perAddress_.find(address);
    if (--it->second == 0) {
        perAddress_.erase(it);
    }
}

}  // namespace velora::quiz_server

#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/settings_store.h"

namespace velora::platform {
class Log;
}

namespace velora::platform::web {

// The device's store in the browser's local storage, which outlives a
// reload and a closed tab: one entry holding the text a store file holds.
// It reads and breaks as the file does: a missing entry reads as empty, a
// damaged one as empty with one log line, and when the browser refuses
// storage (private modes, a full quota) a value is kept for this run only.
// Each write reads the entry again first, so tabs of the game open at once
// lose none of each other's keys.
class BrowserSettingsStore final : public SettingsStore {
  public:
    BrowserSettingsStore(std::string entry, Log& log);

    std::int32_t getInt(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t value) override;

  private:
    enum class Read { Found, Missing, Damaged, Refused };
    Read read(std::map<std::string, std::int32_t>& out) const;

    std::string entry_;
    Log& log_;
    std::map<std::string, std::int32_t> values_;
};

}  // namespace velora::platform::web

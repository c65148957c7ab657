/*
 * Keeps integer settings in memory and mirrors them as text in one entry of the browser's storage.
 * The constructor loads the entry through read; getInt then answers from memory, and setInt reads
 * the entry again before it writes the whole map back. The text format is FileSettingsStore's,
 * used for writing, reading and checking keys.
 */
#include "platform/web/browser_settings_store.h"

#include <cstdlib>

#include "platform/log.h"
#include "platform/web/browser_calls.h"

namespace velora::platform::web {
namespace {

// Matches the file's size cap: anything longer is not a store.
constexpr std::size_t kMaxEntryBytes = 1 << 20;

}  // namespace

BrowserSettingsStore::BrowserSettingsStore(std::string entry, Log& log)
    : entry_(std::move(entry)), log_(log) {
    switch (read(values_)) {
        case Read::Damaged:
            log_.warning("device store", "Settings store: the browser's entry " + entry_ +
                                             " is damaged; starting empty");
            break;
        case Read::Refused:
            log_.warning("device store",
                         "Settings store: the browser refuses its storage; starting empty");
            break;
        case Read::Found:
        case Read::Missing:
            break;
    }
}

// A key never stored reads as 0, just like a stored 0. Another tab's write is not seen here until
// a setInt reads the entry again.
std::int32_t BrowserSettingsStore::getInt(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void BrowserSettingsStore::setInt(const std::string& key, std::int32_t value) {
    // The file's own parser decides which keys a store can hold.
    std::map<std::string, std::int32_t> probe;
    // The pair is formatted and parsed back; if that fails, neither the map nor the entry changes.
    if (!FileSettingsStore::parse(FileSettingsStore::format({{key, value}}), probe)) {
        log_.warning("device store", "Settings store: key not stored, it is not a plain name");
        return;
    }
    // If another tab has stored b as 2, setting a to 1 here writes both back.
    std::map<std::string, std::int32_t> current;
    if (read(current) == Read::Found) {
        values_ = std::move(current);
    }
    values_[key] = value;
    if (vw_storage_set(entry_.c_str(), FileSettingsStore::format(values_).c_str()) == 0) {
        log_.error("device store", "Settings store: the browser did not keep " + entry_ +
                                       "; the value is kept for this run only");
    }
}

BrowserSettingsStore::Read BrowserSettingsStore::read(
    std::map<std::string, std::int32_t>& out) const {
    int refused = 0;
    char* text = vw_storage_get(entry_.c_str(), &refused);
    // The flag tells a refusal from a missing entry. Both leave `out` untouched.
    if (refused != 0) {
        return Read::Refused;
    }
    if (text == nullptr) {
        return Read::Missing;
    }
    const std::string content(text);
    std::free(text);
    if (content.size() > kMaxEntryBytes || !FileSettingsStore::parse(content, out)) {
        // Whatever the parser had filled in before it failed is dropped, so a damaged entry gives
        // no values.
        out.clear();
        return Read::Damaged;
    }
    return Read::Found;
}

}  // namespace velora::platform::web

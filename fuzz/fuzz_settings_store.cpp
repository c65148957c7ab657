// The settings store file reader: a text it refuses leaves nothing behind; a
// text it reads is written out again by the store's own writer, and that
// file reads back to the same values and writes out to the same bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velora::fuzz::check;
    using velora::platform::FileSettingsStore;
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::map<std::string, std::int32_t> values = {{"left.over", 1}};
    if (!FileSettingsStore::parse(text, values)) {
        check(values.empty(), "a refused file leaves no values");
        return 0;
    }
    const std::string file = FileSettingsStore::format(values);
    std::map<std::string, std::int32_t> again;
    check(FileSettingsStore::parse(file, again), "what the store writes, it reads");
    check(again == values, "what the store writes reads back to the same values");
    check(FileSettingsStore::format(again) == file, "writing the values again gives the same file");
    return 0;
}

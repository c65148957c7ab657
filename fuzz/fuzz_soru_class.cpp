// The moderation queue's record reader: whatever the body, it either refuses
// it or gives a record whose texts are valid UTF-8 (they are shown as they
// are), and a record it gives, sent back as JSON, reads to the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_check.h"
#include "suggest/soru_class.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velora::fuzz::check;
    using velora::suggest::readSoruClass;
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    const auto record = readSoruClass(body);
    if (!record) {
        return 0;
    }
    for (const std::string* text :
         {&record->soru, &record->dogru, &record->y1, &record->y2, &record->y3}) {
        check(velora::text::toValidUtf8(*text) == *text, "a record's text is valid UTF-8");
    }
    const nlohmann::json sent = {{"id", record->id},       {"soru", record->soru},
                                 {"dogru", record->dogru}, {"y1", record->y1},
                                 {"y2", record->y2},       {"y3", record->y3}};
    check(readSoruClass(sent.dump()) == record, "a record sent back reads the same");
    return 0;
}

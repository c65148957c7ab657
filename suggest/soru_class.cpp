/*
 * Turns a fetch reply into a soruClass, or into nothing when the JSON reader gives any result but
 * Read.
 */
#include "suggest/soru_class.h"

#include <array>

#include "platform/json/json_record.h"

namespace velora::suggest {

std::optional<soruClass> readSoruClass(std::string_view body) {
    soruClass record;
    const std::array<platform::JsonField, 6> fields = {{
        {"id", &record.id},
        {"soru", &record.soru},
        {"dogru", &record.dogru},
        {"y1", &record.y1},
        {"y2", &record.y2},
        {"y3", &record.y3},
    }};
    // On failure the local record is dropped whole, however much of it was filled.
    if (platform::readJsonRecord(body, fields) != platform::JsonRecordResult::Read) {
        return std::nullopt;
    }
    return record;
}

}  // namespace velora::suggest

#include "platform/present/field_editing.h"

#include "text/utf8.h"

namespace velora::platform::present {
namespace {

// Valid UTF-8 with no control characters, ready to go into a one-line field.
std::string cleanTyped(std::string_view typed) {
    const std::string valid = text::toValidUtf8(typed);
    std::string clean;
    clean.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto byte = static_cast<unsigned char>(valid[i]);
        if (byte == '\r' && i + 1 < valid.size() && valid[i + 1] == '\n') {
            continue;
        }
        if (byte == '\r' || byte == '\n' || byte == '\t') {
            clean += ' ';
        } else if (byte < 0x20 || byte == 0x7F) {
            continue;
        } else if (byte == 0xC2 && i + 1 < valid.size() &&
                   static_cast<unsigned char>(valid[i + 1]) < 0xA0) {
            // U+0080..U+009F, the second set of control characters.
            ++i;
        } else {
            clean += valid[i];
        }
    }
    return clean;
}

}  // namespace

std::size_t clampCaret(std::string_view text, std::size_t caret) {
    return text::boundaryAtOrBefore(text, caret);
}

FieldText typeInto(FieldText field, std::string_view typed, std::size_t maxLength) {
    field.caret = clampCaret(field.text, field.caret);
    std::string clean = cleanTyped(typed);
    if (maxLength > 0) {
        const std::size_t used = text::codePointCount(text::toValidUtf8(field.text));
        const std::size_t room = used >= maxLength ? 0 : maxLength - used;
        clean.resize(text::bytesOfCodePoints(clean, room));
    }
    field.text.insert(field.caret, clean);
    field.caret += clean.size();
    return field;
}

FieldText pressKey(FieldText field, FieldKey key) {
    field.caret = clampCaret(field.text, field.caret);
    switch (key) {
        case FieldKey::Backspace: {
            const std::size_t from = text::previousBoundary(field.text, field.caret);
            field.text.erase(from, field.caret - from);
            field.caret = from;
            break;
        }
        case FieldKey::Delete:
            field.text.erase(field.caret,
                             text::nextBoundary(field.text, field.caret) - field.caret);
            break;
        case FieldKey::Left:
            field.caret = text::previousBoundary(field.text, field.caret);
            break;
        case FieldKey::Right:
            field.caret = text::nextBoundary(field.text, field.caret);
            break;
        case FieldKey::Home:
            field.caret = 0;
            break;
        case FieldKey::End:
            field.caret = field.text.size();
            break;
    }
    return field;
}

}  // namespace velora::platform::present

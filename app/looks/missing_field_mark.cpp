#include "app/looks/missing_field_mark.h"

#include "platform/object.h"
#include "platform/widgets.h"

namespace velora::app::looks {

MissingFieldMark::MissingFieldMark(const platform::TextLabel& status, std::string message,
                                   std::vector<Field> fields, platform::Color colour)
    : status_(status), message_(std::move(message)), colour_(colour) {
    status.wakeOnChange(*this);
    for (const Field& field : fields) {
        field.input->wakeOnChange(*this);
        fields_.push_back({field, field.caption != nullptr ? field.caption->text() : "",
                           field.caption != nullptr ? field.caption->color() : colour});
    }
}

void MissingFieldMark::lateUpdate() {
    sleep();
    const bool asked = status_.text() == message_;
    for (const Followed& followed : fields_) {
        const bool marked = asked && followed.field.input->text().empty();
        followed.field.rim->setActive(marked);
        if (platform::TextLabel* caption = followed.field.caption) {
            caption->setText(marked ? followed.caption + " (zorunlu)" : followed.caption);
            caption->setColor(marked ? colour_ : followed.ink);
        }
    }
}

}  // namespace velora::app::looks

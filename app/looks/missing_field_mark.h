#pragma once

#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"

namespace velora::platform {
class Object;
class TextInput;
class TextLabel;
}  // namespace velora::platform

namespace velora::app::looks {

// A form's "fill these in" message, shown far below the fields, points at
// the fields it means: while the status shows that message, each required
// field left empty gets a rim, and its caption, if it has one, the rim's
// colour and a word that says it is required. Typing in the field takes its mark away. It
// follows the status and the fields and writes only the marks and captions.
class MissingFieldMark final : public platform::Component {
  public:
    struct Field {
        const platform::TextInput* input;
        // Null for a field with no caption of its own.
        platform::TextLabel* caption;
        // Hidden but while the field is marked; drawn beneath the field.
        platform::Object* rim;
    };

    MissingFieldMark(const platform::TextLabel& status, std::string message,
                     std::vector<Field> fields, platform::Color colour);

    void lateUpdate() override;

  private:
    struct Followed {
        Field field;
        std::string caption;
        platform::Color ink;
    };

    const platform::TextLabel& status_;
    std::string message_;
    std::vector<Followed> fields_;
    platform::Color colour_;
};

}  // namespace velora::app::looks

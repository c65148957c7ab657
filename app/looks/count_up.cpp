/*
 * Animates a number from one label into another. A change of the written label wakes the
 * component; lateUpdate parses the text once per revision, sets the start and the target of the
 * count, and then writes a step each frame until the time is up. Two revisions steer this: parsed_
 * guards the reading, reached_ the counting.
 */
#include "app/looks/count_up.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

#include "app/looks/motion.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace velora::app::looks {

CountUp::CountUp(platform::TextLabel& written, platform::TextLabel& shown, double seconds)
    : written_(written), shown_(shown), seconds_(seconds) {
    written.setDrawn(false);
    written.wakeOnChange(*this);
}

void CountUp::lateUpdate() {
    const std::uint64_t revision = written_.revision();
    if (reached_ == revision) {
        // Nothing to count until the written label changes and wakes this.
        sleep();
        return;
    }
    const double now = engine().clock().preciseNow();
    // The written number changes once an answer; the count moves each frame.
    if (parsed_ != revision) {
        parsed_ = revision;
        const std::string& text = written_.text();
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be the number, so "12a" is copied as it stands.
        if (ec != std::errc() || end != text.data() + text.size()) {
            shown_.setText(text);
            reached_ = revision;
            return;
        }
        if (value != to_) {
            // A new value counts on from what shows now.
            const std::string& showing = shown_.text();
            std::int64_t current = 0;
            const auto parsed =
                std::from_chars(showing.data(), showing.data() + showing.size(), current);
            // If the shown label holds no number, the count starts from the last target.
            from_ = parsed.ec == std::errc() ? current : to_;
            to_ = value;
            startedAt_ = now;
        }
    }
    const float along = easeOut(progress(now - startedAt_, seconds_));
    if (along >= 1) {
        reached_ = revision;
    }
    // From 100 to 200 at half the time, easeOut gives 0.875 and the label shows 188.
    const auto count =
        from_ + static_cast<std::int64_t>(std::lround(static_cast<double>(to_ - from_) * along));
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    if (const std::string_view text(digits, static_cast<std::size_t>(end - digits));
        shown_.text() != text) {
        shown_.setText(std::string(text));
    }
}

}  // namespace velora::app::looks

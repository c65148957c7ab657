#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace velora::platform {

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle };

// Widgets hold plain state and no drawing code; the front end draws them.
// Each keeps a revision number that every setter of its looks changes, and
// only a change does: a front end keys what it rendered on it.
class Widget : public Component {
  public:
    std::uint64_t revision() const { return revision_; }
    // Wakes the follower (see Component::sleep) whenever the revision moves,
    // for as long as the follower lives.
    // Following changes nothing the widget shows, so a const widget takes it.
    void wakeOnChange(Component& follower) const { followers_.emplace_back(&follower); }

  protected:
    void touch() {
        ++revision_;
        for (const Handle<Component>& follower : followers_) {
            if (Component* awake = follower.get()) {
                awake->wake();
            }
        }
    }
    // Sets `field` and counts a revision when the value differs.
    template <typename T>
    void change(T& field, T value) {
        if (!(field == value)) {
            field = std::move(value);
            touch();
        }
    }

  private:
    std::uint64_t revision_ = 0;
    mutable std::vector<Handle<Component>> followers_;
};

struct TextStyle {
    float size = 28;
    Align align = Align::Center;
    bool bold = false;
    bool wrap = true;
    VAlign valign = VAlign::Middle;
    // Smaller type rather than text outside the rect. A list in a ScrollView
    // keeps its size and grows downwards instead.
    bool shrinkToFit = true;
    // What reaches past the rect's left or right side is cut off there, as
    // a column of a table is, rather than drawn over its neighbour.
    bool clipSides = false;
};

class TextLabel : public Widget {
  public:
    explicit TextLabel(std::string text = {}, Color color = kBlack, TextStyle style = {})
        : text_(std::move(text)), color_(color), style_(style) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { change(text_, std::move(text)); }
    Color color() const { return color_; }
    void setColor(Color color) { change(color_, color); }
    bool drawn() const { return drawn_; }
    void setDrawn(bool drawn) { change(drawn_, drawn); }
    const TextStyle& style() const { return style_; }

  private:
    std::string text_;
    Color color_;
    TextStyle style_;
    bool drawn_ = true;
};

class Button : public Widget {
  public:
    using Handler = std::function<void()>;

    explicit Button(Handler onPress = {}, Color face = kWhite)
        : onPress_(std::move(onPress)), face_(face) {}

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { change(interactable_, interactable); }
    void setOnPress(Handler handler) { onPress_ = std::move(handler); }
    // Runs the press handler; callers check interactable first.
    void press() const {
        if (onPress_) {
            onPress_();
        }
    }
    Color face() const { return face_; }
    void setFace(Color face) { change(face_, face); }
    // Drawn as a button that takes no presses while it still takes them: a
    // control whose press would do nothing just now, which the player may
    // still try.
    bool dimmed() const { return dimmed_; }
    void setDimmed(bool dimmed) { change(dimmed_, dimmed); }

  private:
    Handler onPress_;
    Color face_;
    bool interactable_ = true;
    bool dimmed_ = false;
};

class TextInput : public Widget {
  public:
    explicit TextInput(std::string placeholder = {}, std::size_t maxLength = 0,
                       TextStyle style = {.size = 26, .align = Align::Left, .wrap = false})
        : placeholder_(std::move(placeholder)), maxLength_(maxLength), style_(style) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { change(text_, std::move(text)); }
    const std::string& placeholder() const { return placeholder_; }
    // Longest text in characters the player may type; 0 means no limit.
    std::size_t maxLength() const { return maxLength_; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { change(readOnly_, readOnly); }
    const TextStyle& style() const { return style_; }

  private:
    std::string text_;
    std::string placeholder_;
    std::size_t maxLength_;
    TextStyle style_;
    bool readOnly_ = false;
};

// Whether a rounded, opaque shape casts the soft shadow of a raised card.
enum class Shadow { Cast, None };

// A filled rectangle; the ready overlay is one. Removed by destroying its object.
class Image : public Widget {
  public:
    explicit Image(Color color = kWhite, float cornerRadius = 0, Shadow shadow = Shadow::Cast)
        : color_(color), cornerRadius_(cornerRadius), shadow_(shadow) {}
    Color color() const { return color_; }
    void setColor(Color color) { change(color_, color); }
    float cornerRadius() const { return cornerRadius_; }
    Shadow shadow() const { return shadow_; }
    // For an image that is only a look laid over controls (a passing veil):
    // presses go to whatever lies beneath it, as if it were not there.
    void letPressesThrough() { pressesThrough_ = true; }
    bool letsPressesThrough() const { return pressesThrough_; }

  private:
    Color color_;
    float cornerRadius_;
    Shadow shadow_;
    bool pressesThrough_ = false;
};

// A rectangle shaded from `top` down to `bottom`, lying flat: no shadow.
class Gradient : public Widget {
  public:
    Gradient(Color top, Color bottom, float cornerRadius = 0)
        : top_(top), bottom_(bottom), cornerRadius_(cornerRadius) {}
    Color top() const { return top_; }
    Color bottom() const { return bottom_; }
    float cornerRadius() const { return cornerRadius_; }

  private:
    Color top_;
    Color bottom_;
    float cornerRadius_;
};

enum class IconShape {
    // The two diagonals of the rect: a close control's mark.
    Cross,
    // Across the middle of the rect, from its left edge to its right.
    Line,
    // A tick mark: down to the lower third of the rect, then up to its top
    // right corner.
    Check,
    // The rect's outline, its corners rounded by the icon's corner radius.
    Ring,
};

// A shape drawn with strokes `stroke` canvas pixels wide, fitted to its rect;
// a stroke's ends are square and reach half its width past the rect.
class Icon : public Widget {
  public:
    Icon(IconShape shape, Color color, float stroke, float cornerRadius = 0)
        : shape_(shape), color_(color), stroke_(stroke), cornerRadius_(cornerRadius) {}
    IconShape shape() const { return shape_; }
    Color color() const { return color_; }
    float stroke() const { return stroke_; }
    float cornerRadius() const { return cornerRadius_; }

  private:
    IconShape shape_;
    Color color_;
    float stroke_;
    float cornerRadius_;
};

// A bar filled from the left by `fill`, from 0 (empty) to 1 (full).
class FillImage : public Widget {
  public:
    explicit FillImage(Color color = kGreen, Color track = kGray) : color_(color), track_(track) {}
    float fill() const { return fill_; }
    void setFill(float fill) { change(fill_, fill < 0 ? 0 : (fill > 1 ? 1 : fill)); }
    Color color() const { return color_; }
    void setColor(Color color) { change(color_, color); }
    Color track() const { return track_; }

  private:
    Color color_;
    Color track_;
    float fill_ = 1;
};

// A group of widgets shown or hidden together through its object's active flag.
class Panel : public Widget {
  public:
    explicit Panel(Color background = {0, 0, 0, 0}) : background_(background) {}
    bool active() const;
    void setActive(bool active);
    Color background() const { return background_; }

  private:
    Color background_;
};

// Shows its children through its rect, moved up by `offset`: a list longer
// than the rect scrolls. The front end knows how tall the children are and
// keeps the offset between 0 and what is hidden below.
class ScrollView : public Widget {
  public:
    float offset() const { return offset_; }
    void setOffset(float offset) { change(offset_, offset < 0 ? 0 : offset); }

  private:
    float offset_ = 0;
};

enum class SoundClip { Tick, Correct, Wrong, Tap };

// Once: a clip plays to its end. Loop: it starts over until stopped.
enum class Playback { Once, Loop };

class Sound : public Widget {
  public:
    explicit Sound(SoundClip clip, Playback playback = Playback::Once)
        : clip_(clip), loop_(playback == Playback::Loop) {}
    ~Sound() override;
    void play();
    void stop();
    SoundClip clip() const { return clip_; }
    bool loops() const { return loop_; }
    // Started and not stopped; a one-shot clip counts as playing until stopped.
    bool playing() const { return playing_; }
    int plays() const { return plays_; }

  private:
    SoundClip clip_;
    bool loop_;
    bool playing_ = false;
    int plays_ = 0;
};

const char* clipName(SoundClip clip);

}  // namespace velora::platform

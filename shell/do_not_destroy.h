#pragma once

#include "platform/component.h"

namespace velora::shell {

// Keeps its object across screen loads and removes surplus copies. When its
// object is created it marks it persistent, then counts every active object
// that carries this component, its own included, and destroys its own object
// when there are more than two. The count is over all such objects, not
// copies of one: with two persistent objects, every fresh copy made by a
// later load of their screen counts three and goes, while a lone persistent
// object keeps its first fresh copy (it counts two) and loses the later ones.
class DoNotDestroy final : public platform::Component {
  public:
    void awake() override;
};

}  // namespace velora::shell

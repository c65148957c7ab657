#pragma once

namespace velora::platform::ads {

// What the game asks of the advertising manager; the manager on the object
// named "ADManager" implements it. Both requests return at once and do
// nothing when no advertisement of the kind is loaded.
class AdRequests {
  public:
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewarded() = 0;

  protected:
    ~AdRequests() = default;
};

}  // namespace velora::platform::ads

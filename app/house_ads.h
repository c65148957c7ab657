#pragma once

#include <vector>

#include "platform/ads/local_ad_network.h"

namespace velora::app {

// What the desktop's ad network advertises: the series itself.
std::vector<platform::ads::HouseAd> houseAds();

}  // namespace velora::app

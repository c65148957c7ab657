#pragma once

#include <cstdint>

#include "app/config.h"
#include "platform/ads/local_ad_network.h"

namespace velora::app {

// The local ad network as the settings describe it, drawing from `seed`.
platform::ads::LocalAdSettings adSettings(const Config& config, std::uint64_t seed);

}  // namespace velora::app

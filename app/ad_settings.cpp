/*
 * Maps the advertising part of the config, plus a seed, onto the local ad network's options.
 */
#include "app/ad_settings.h"

namespace velora::app {

platform::ads::LocalAdSettings adSettings(const Config& config, std::uint64_t seed) {
    platform::ads::LocalAdSettings settings;
    settings.fill = config.adFill > 0;
    // A load chance of 0.75 becomes a failure rate of 0.25.
    settings.loadFailureRate = 1 - config.adFill;
    settings.loadDelay = config.adLoadSeconds;
    settings.showFailureRate = config.adShowFailure;
    settings.seed = seed;
    return settings;
}

}  // namespace velora::app

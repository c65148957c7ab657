#include <benchmark/benchmark.h>

#include "platform/ads/local_ad_network.h"
#include "platform/log.h"

namespace {

namespace ads = velora::platform::ads;

const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

// Scripted runs move the network's clock once per frame; each move waits for
// the network's thread, so this is what every headless frame pays for ads.
void BM_ManualAdvanceWithNothingDue(benchmark::State& state) {
    velora::platform::Log log;
    log.setStderr(false);
    ads::LocalAdNetwork network({}, ads::AdClock::Manual, log);
    network.initialise(kKey, ads::kInterstitialAndRewardedVideo);
    network.advance(10);
    for (auto _ : state) {
        network.advance(1.0 / 60.0);
    }
}
BENCHMARK(BM_ManualAdvanceWithNothingDue);

// One rewarded video from show to the next load: four events, each raised on
// the network's thread while the caller waits.
void BM_RewardedVideoCycle(benchmark::State& state) {
    velora::platform::Log log;
    log.setStderr(false);
    ads::LocalAdNetwork network({}, ads::AdClock::Manual, log);
    network.initialise(kKey, ads::kRewardedVideo);
    network.completeLoads();
    for (auto _ : state) {
        network.show(ads::kRewardedVideo);
        network.finish();
        network.completeLoads();
    }
}
BENCHMARK(BM_RewardedVideoCycle);

}  // namespace

#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_listeners.h"
#include "platform/ads/ad_sdk.h"
#include "platform/ads/listener_slot.h"

namespace velora::testing {

// Stands in for a phone's advertising SDK: records every call the manager
// makes, reports the kinds a test marks as loaded, and raises events when the
// test says so, on the test's thread or on a thread of its own. Like a real
// SDK it never calls a listener after that listener removed itself.
class FakeAdSdk final : public platform::ads::AdSdk {
  public:
    using RewardedEvent = std::function<void(platform::ads::RewardedVideoListener&)>;
    using InterstitialEvent = std::function<void(platform::ads::InterstitialListener&)>;

    void initialise(const std::string& appKey, int kinds) override {
        record("initialise " + appKey + " " + std::to_string(kinds));
    }
    void muteVideosWhenCallVolumeMuted(bool mute) override {
        record(std::string("mute ") + (mute ? "true" : "false"));
    }
    void setRewardedVideoListener(platform::ads::RewardedVideoListener* listener) override {
        record("setRewardedVideoListener");
        rewarded_.set(listener);
    }
    void setInterstitialListener(platform::ads::InterstitialListener* listener) override {
        record("setInterstitialListener");
        interstitial_.set(listener);
    }
    void removeRewardedVideoListener(
        const platform::ads::RewardedVideoListener* listener) override {
        rewarded_.remove(listener);
    }
    void removeInterstitialListener(const platform::ads::InterstitialListener* listener) override {
        interstitial_.remove(listener);
    }
    bool isLoaded(int kind) override {
        record("isLoaded " + std::to_string(kind));
        std::lock_guard lock(mutex_);
        return loaded_.contains(kind);
    }
    bool show(int kind) override {
        record("show " + std::to_string(kind));
        return true;
    }

    void setLoaded(int kind, bool loaded) {
        std::lock_guard lock(mutex_);
        if (loaded) {
            loaded_.insert(kind);
        } else {
            loaded_.erase(kind);
        }
    }

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void clearCalls() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

    bool holdsRewarded(const platform::ads::RewardedVideoListener* listener) const {
        return rewarded_.holds(listener);
    }
    bool holdsInterstitial(const platform::ads::InterstitialListener* listener) const {
        return interstitial_.holds(listener);
    }

    // Raise an event on the calling thread; false when no listener is registered.
    bool raise(const RewardedEvent& event) { return rewarded_.call(event); }
    bool raise(const InterstitialEvent& event) { return interstitial_.call(event); }

    // Raise an event on a fresh thread and wait for it; false as above.
    template <typename Event>
    bool raiseOnOtherThread(const Event& event) {
        bool delivered = false;
        std::thread([&] { delivered = raise(event); }).join();
        return delivered;
    }

    static void finished(platform::ads::RewardedVideoListener& l) {
        l.onRewardedVideoFinished(1, std::string("devam"));
    }
    static void closedEarly(platform::ads::RewardedVideoListener& l) {
        l.onRewardedVideoClosed(false);
    }

  private:
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::set<int> loaded_;
    platform::ads::ListenerSlot<platform::ads::RewardedVideoListener> rewarded_;
    platform::ads::ListenerSlot<platform::ads::InterstitialListener> interstitial_;
};

}  // namespace velora::testing

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "java_stage.h"
#include "platform/vibration/jni_vibration_host.h"
#include "platform/vibration/vibrator.h"

namespace velora::vibration_test {
namespace {

using platform::Vibrator;
using Requests = std::vector<std::int64_t>;

// Each test installs a fresh JNI host over a fresh Java side and checks that
// no Java exception was left pending for the game's next JNI call.
class JniVibrationTest : public ::testing::Test {
  protected:
    // Googletest runs this before the fixture is destroyed, so Vibrator lets go of its raw pointer
    // while host_ still exists.
    void TearDown() override {
        Vibrator::install(nullptr);
        EXPECT_FALSE(javaEnv().ExceptionCheck()) << "a Java exception was left pending";
    }

    // Meant for one call per test: assigning host_ destroys an earlier host while Vibrator still
    // points at it.
    void installHost(const char* hostClass = kHostClass) {
        host_ = std::make_unique<platform::JniVibrationHost>(javaVm(), hostClass);
        Vibrator::install(host_.get());
    }

    std::unique_ptr<platform::JniVibrationHost> host_;
};

TEST_F(JniVibrationTest, FirstVibrationSetsUpOnceAndEveryRequestReachesTheService) {
    JavaStage::set("present", "recording");
    installHost();
    EXPECT_EQ(JavaStage::activityLookups(), 0) << "nothing is looked up before the first vibration";

    // The wrong-answer pair, then a later wrong answer.
    Vibrator::Vibrate(250);
    Vibrator::Vibrate(500);
    Vibrator::Vibrate(250);

    // The repeated 250 must show up twice, so equal requests are not merged.
    EXPECT_EQ(JavaStage::requests(), (Requests{250, 500, 250}));
    EXPECT_EQ(JavaStage::activityLookups(), 1);
    EXPECT_EQ(JavaStage::serviceLookups(), 1);
    EXPECT_EQ(JavaStage::lastServiceName(), "vibrator");
}

TEST_F(JniVibrationTest, ReinstallingTheSameHostLooksNothingUpAgain) {
    JavaStage::set("present", "recording");
    installHost();
    Vibrator::Vibrate(250);

    // Lookups found by the first install must survive this one, so both counters stay at 1.
    Vibrator::install(host_.get());
    Vibrator::Vibrate(500);

    EXPECT_EQ(JavaStage::requests(), (Requests{250, 500}));
    EXPECT_EQ(JavaStage::activityLookups(), 1);
    EXPECT_EQ(JavaStage::serviceLookups(), 1);
}

TEST_F(JniVibrationTest, DurationsReachTheServiceUnchangedAsSixtyFourBits) {
    // One shifted left by 40 has only zeros in its low 32 bits, so a duration narrowed to 32 bits
    // on the way would arrive as 0. The shift needs the 64-bit operand, as an int cannot be
    // shifted that far.
    const Requests durations{0,
                             1,
                             std::int64_t{1} << 40,
                             -1,
                             std::numeric_limits<std::int64_t>::max(),
                             std::numeric_limits<std::int64_t>::min()};
    JavaStage::set("present", "recording");
    installHost();

    for (std::int64_t milliseconds : durations) {
        Vibrator::Vibrate(milliseconds);
    }

    EXPECT_EQ(JavaStage::requests(), durations);
}

TEST_F(JniVibrationTest, ARefusedRequestIsDroppedAndTheNextOneStillGoes) {
    JavaStage::set("present", "recording");
    installHost();
    Vibrator::Vibrate(250);

    JavaStage::refuseNextRequest();
    Vibrator::Vibrate(500);
    // Checked here as well as in TearDown, because an exception still pending would spoil the next
    // Vibrate.
    EXPECT_FALSE(javaEnv().ExceptionCheck());
    Vibrator::Vibrate(250);

    // The refused 500 is in the list once: it reached the Java side and was not sent again.
    EXPECT_EQ(JavaStage::requests(), (Requests{250, 500, 250}));
}

TEST_F(JniVibrationTest, WithoutAHostNothingHappensUntilOneIsInstalled) {
    JavaStage::set("present", "recording");
    Vibrator::install(nullptr);
    Vibrator::Vibrate(250);
    EXPECT_EQ(JavaStage::activityLookups(), 0);

    installHost();
    Vibrator::Vibrate(500);

    // The 250 sent without a host is lost, not queued for the host that comes later.
    EXPECT_EQ(JavaStage::requests(), (Requests{500}));
    EXPECT_EQ(JavaStage::activityLookups(), 1);
}

TEST_F(JniVibrationTest, AThreadOutsideTheJavaVmVibratesNothing) {
    JavaStage::set("present", "recording");
    installHost();
    Vibrator::Vibrate(250);

    // A plain std::thread is not attached to the Java VM. The 250 before it has already completed
    // the set-up, so only the thread can be what stops the 500, and the join ends the call before
    // the requests are read.
    std::thread([] { Vibrator::Vibrate(500); }).join();

    EXPECT_EQ(JavaStage::requests(), (Requests{250}));
}

// Set-ups that end without a usable vibrator: every Vibrate does nothing,
// and the lookups that did happen are not repeated.
struct NoVibratorCase {
    const char* name;
    const char* hostClass;
    const char* activity;
    const char* service;
    // Exact totals after three vibrations, so a set-up tried again would show as a higher count.
    int activityLookups;
    int serviceLookups;
};

// Googletest finds this by argument-dependent lookup; without it a failure would print the struct
// as raw bytes.
void PrintTo(const NoVibratorCase& c, std::ostream* out) {
    *out << c.name;
}

class JniVibrationWithoutVibratorTest : public JniVibrationTest,
                                        public ::testing::WithParamInterface<NoVibratorCase> {};

TEST_P(JniVibrationWithoutVibratorTest, VibrateDoesNothingAndTheSetUpIsNotRetried) {
    const NoVibratorCase& c = GetParam();
    JavaStage::set(c.activity, c.service);
    installHost(c.hostClass);

    Vibrator::Vibrate(250);
    Vibrator::Vibrate(500);
    Vibrator::Vibrate(0);

    EXPECT_EQ(JavaStage::requests(), Requests{});
    EXPECT_EQ(JavaStage::activityLookups(), c.activityLookups);
    EXPECT_EQ(JavaStage::serviceLookups(), c.serviceLookups);
}

INSTANTIATE_TEST_SUITE_P(
    SetUps, JniVibrationWithoutVibratorTest,
    ::testing::Values(
        NoVibratorCase{"NoService", kHostClass, "present", "absent", 1, 1},
        NoVibratorCase{"HostClassMissing", "velora/vibrationtest/NoSuchHost", "present",
                       "recording", 0, 0},
        NoVibratorCase{"HostClassWithoutActivityGetter", "velora/vibrationtest/Stage", "present",
                       "recording", 0, 0},
        NoVibratorCase{"ActivityGetterThrows", kHostClass, "failing", "recording", 1, 0},
        NoVibratorCase{"NoActivity", kHostClass, "absent", "recording", 1, 0},
        NoVibratorCase{"ServiceLookupThrows", kHostClass, "present", "failing", 1, 1},
        NoVibratorCase{"ServiceWithoutVibrateLong", kHostClass, "present", "not-a-vibrator", 1, 1}),
    [](const ::testing::TestParamInfo<NoVibratorCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace velora::vibration_test

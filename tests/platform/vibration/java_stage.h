#pragma once

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velora::vibration_test {

// The stand-in host class the tests hand to the JNI host.
inline constexpr const char* kHostClass = "velora/vibrationtest/Host";

// The one Java VM of this test program (a process can start only one),
// started before the first test and attached to the main thread.
JavaVM* javaVm();
JNIEnv& javaEnv();

// Drives the Java stand-ins (velora.vibrationtest.Stage). A Java exception
// in here fails the test with the exception's description.
struct JavaStage {
    // activity: "present", "absent" or "failing"; service: "recording",
    // "absent", "failing" or "not-a-vibrator".
    static void set(const char* activity, const char* service);
    static int activityLookups();
    static int serviceLookups();
    static std::string lastServiceName();
    static std::vector<std::int64_t> requests();
    static void refuseNextRequest();
};

}  // namespace velora::vibration_test

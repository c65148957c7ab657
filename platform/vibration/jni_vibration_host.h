#pragma once

#include <jni.h>

#include <cstdint>
#include <string>

#include "platform/vibration/vibration_host.h"

namespace velora::platform {

// Android's vibration service, reached over JNI.
//
// The platform's host class (named in JNI form, "org/example/Host") hands out
// the current activity through
//     public static Object currentActivity()
// The set-up asks it for the activity, asks the activity for
// getSystemService("vibrator") and keeps all three as global references for
// the rest of the process; they are never released or looked up again.
// Any error on the Java side (a missing class or method, an exception, a
// null activity) leaves vibration unavailable for good. Pending Java
// exceptions are always cleared before returning, so the caller's next JNI
// call is safe.
//
// Calls must come from a thread attached to the Java VM (the main loop's);
// on any other thread they do nothing.
class JniVibrationHost final : public VibrationHost {
  public:
    JniVibrationHost(JavaVM* vm, std::string hostClassName);
    JniVibrationHost(const JniVibrationHost&) = delete;
    JniVibrationHost& operator=(const JniVibrationHost&) = delete;

    bool setUp() override;
    void vibrate(std::int64_t milliseconds) override;

  private:
    JNIEnv* attachedEnv() const;
    bool lookUp(JNIEnv& env);

    JavaVM* vm_;
    std::string hostClassName_;
    bool setUpRan_ = false;

    jclass hostClass_ = nullptr;
    jobject currentActivity_ = nullptr;
    jobject vibrator_ = nullptr;
    jmethodID vibrateMethod_ = nullptr;
};

}  // namespace velora::platform

#include "platform/vibration/jni_vibration_host.h"

#include <utility>

namespace velora::platform {

namespace {

// Local references made during the set-up: the class, the activity, its
// class, the service name, the service and its class, with room to spare.
constexpr jint kSetUpLocalRefs = 16;

// True when the last JNI call threw (the exception is cleared) or gave
// nothing back.
template <typename Result>
bool failed(JNIEnv& env, Result result) {
    if (env.ExceptionCheck()) {
        env.ExceptionClear();
        return true;
    }
    return result == nullptr;
}

}  // namespace

JniVibrationHost::JniVibrationHost(JavaVM* vm, std::string hostClassName)
    : vm_(vm), hostClassName_(std::move(hostClassName)) {}

JNIEnv* JniVibrationHost::attachedEnv() const {
    if (vm_ == nullptr) {
        return nullptr;
    }
    void* env = nullptr;
    if (vm_->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

bool JniVibrationHost::setUp() {
    if (setUpRan_) {
        return vibrator_ != nullptr;
    }
    setUpRan_ = true;
    JNIEnv* env = attachedEnv();
    if (env == nullptr) {
        return false;
    }
    // The main loop's thread may never return to Java, so its local
    // references would otherwise live as long as the process.
    if (env->PushLocalFrame(kSetUpLocalRefs) != JNI_OK) {
        env->ExceptionClear();
        return false;
    }
    const bool obtained = lookUp(*env);
    env->PopLocalFrame(nullptr);
    return obtained;
}

bool JniVibrationHost::lookUp(JNIEnv& env) {
    const jclass host = env.FindClass(hostClassName_.c_str());
    if (failed(env, host)) {
        return false;
    }
    hostClass_ = static_cast<jclass>(env.NewGlobalRef(host));
    if (failed(env, hostClass_)) {
        return false;
    }

    const jmethodID activityGetter =
        env.GetStaticMethodID(hostClass_, "currentActivity", "()Ljava/lang/Object;");
    if (failed(env, activityGetter)) {
        return false;
    }
    const jobject activity = env.CallStaticObjectMethod(hostClass_, activityGetter);
    if (failed(env, activity)) {
        return false;
    }
    currentActivity_ = env.NewGlobalRef(activity);
    if (failed(env, currentActivity_)) {
        return false;
    }

    const jmethodID getSystemService =
        env.GetMethodID(env.GetObjectClass(currentActivity_), "getSystemService",
                        "(Ljava/lang/String;)Ljava/lang/Object;");
    if (failed(env, getSystemService)) {
        return false;
    }
    const jstring serviceName = env.NewStringUTF("vibrator");
    if (failed(env, serviceName)) {
        return false;
    }
    const jobject service = env.CallObjectMethod(currentActivity_, getSystemService, serviceName);
    if (failed(env, service)) {
        return false;
    }

    const jmethodID vibrateMethod = env.GetMethodID(env.GetObjectClass(service), "vibrate", "(J)V");
    if (failed(env, vibrateMethod)) {
        return false;
    }
    vibrator_ = env.NewGlobalRef(service);
    if (failed(env, vibrator_)) {
        return false;
    }
    vibrateMethod_ = vibrateMethod;
    return true;
}

void JniVibrationHost::vibrate(std::int64_t milliseconds) {
    if (vibrator_ == nullptr) {
        return;
    }
    JNIEnv* env = attachedEnv();
    if (env == nullptr) {
        return;
    }
    env->CallVoidMethod(vibrator_, vibrateMethod_, static_cast<jlong>(milliseconds));
    // A refused request (say, a missing permission) must not reach the game.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    }
}

}  // namespace velora::platform

/*
 * Starts the test program's Java VM and turns JavaStage's functions into calls of static methods
 * on the Java class Stage. A googletest environment creates the VM before the first test and
 * destroys it after the last; until then vm and env are null. Each call looks up the class and
 * method by name, turns a Java exception into a C++ one, and releases its local references.
 */
#include "java_stage.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Read by LeakSanitizer when the program ends: the Java VM does not free
// its own allocations when it is destroyed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n";
}

namespace velora::vibration_test {

namespace {

JavaVM* vm = nullptr;
// A JNIEnv belongs to one thread, here the one that started the VM. Another thread must attach
// through vm and use its own.
JNIEnv* env = nullptr;

class JavaVmEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override {
        // The options only point at these strings' characters, so both must outlive the call that
        // creates the VM.
        std::string classPath = std::string("-Djava.class.path=") + VELORA_VIBRATION_TEST_CLASSES;
        // Makes the VM check the arguments and state of JNI calls and report misuse.
        std::string checkJni = "-Xcheck:jni";
        JavaVMOption options[] = {{classPath.data(), nullptr}, {checkJni.data(), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        // An option the VM doesn't know makes the start fail instead of being dropped silently.
        args.ignoreUnrecognized = JNI_FALSE;
        void* created = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, &created, &args), JNI_OK) << "could not start a Java VM";
        env = static_cast<JNIEnv*>(created);
    }
    void TearDown() override {
        if (vm != nullptr) {
            vm->DestroyJavaVM();
        }
    }
};

// Registered while globals are initialised, before main runs the tests. Googletest owns the object
// and deletes it.
[[maybe_unused]] ::testing::Environment* const javaVmEnvironment =
    ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

// Must follow each call that can throw, because few JNI functions may be called while an exception
// is pending. The description is printed first, as clearing discards it.
void throwIfJavaFailed() {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        throw std::runtime_error("the Java stand-ins threw");
    }
}

// Returns a local reference that the caller must delete.
jclass stageClass() {
    const jclass stage = env->FindClass("velora/vibrationtest/Stage");
    throwIfJavaFailed();
    return stage;
}

jmethodID stageMethod(jclass stage, const char* name, const char* signature) {
    const jmethodID method = env->GetStaticMethodID(stage, name, signature);
    throwIfJavaFailed();
    return method;
}

int callInt(const char* name) {
    const jclass stage = stageClass();
    const jint value = env->CallStaticIntMethod(stage, stageMethod(stage, name, "()I"));
    throwIfJavaFailed();
    // This thread never returns to Java, which would free local references, so they would pile up
    // with each call.
    env->DeleteLocalRef(stage);
    return value;
}

}  // namespace

JavaVM* javaVm() {
    return vm;
}

// Valid only once the environment's SetUp has run, since env is null before that.
JNIEnv& javaEnv() {
    return *env;
}

void JavaStage::set(const char* activity, const char* service) {
    const jclass stage = stageClass();
    const jmethodID method = stageMethod(stage, "set", "(Ljava/lang/String;Ljava/lang/String;)V");
    const jstring activityText = env->NewStringUTF(activity);
    const jstring serviceText = env->NewStringUTF(service);
    env->CallStaticVoidMethod(stage, method, activityText, serviceText);
    throwIfJavaFailed();
    env->DeleteLocalRef(serviceText);
    env->DeleteLocalRef(activityText);
    env->DeleteLocalRef(stage);
}

int JavaStage::activityLookups() {
    return callInt("activityLookups");
}

int JavaStage::serviceLookups() {
    return callInt("serviceLookups");
}

std::string JavaStage::lastServiceName() {
    const jclass stage = stageClass();
    const auto name = static_cast<jstring>(env->CallStaticObjectMethod(
        stage, stageMethod(stage, "lastServiceName", "()Ljava/lang/String;")));
    throwIfJavaFailed();
    const char* chars = env->GetStringUTFChars(name, nullptr);
    // Copied before the release, after which the characters no longer belong to the caller.
    std::string text(chars);
    env->ReleaseStringUTFChars(name, chars);
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(stage);
    return text;
}

std::vector<std::int64_t> JavaStage::requests() {
    const jclass stage = stageClass();
    const auto array = static_cast<jlongArray>(
        env->CallStaticObjectMethod(stage, stageMethod(stage, "requests", "()[J")));
    throwIfJavaFailed();
    std::vector<jlong> values(static_cast<std::size_t>(env->GetArrayLength(array)));
    env->GetLongArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(stage);
    // Converts element by element, since jlong and std::int64_t can be different types of the same
    // size.
    return {values.begin(), values.end()};
}

void JavaStage::refuseNextRequest() {
    const jclass stage = stageClass();
    env->CallStaticVoidMethod(stage, stageMethod(stage, "refuseNextRequest", "()V"));
    throwIfJavaFailed();
    env->DeleteLocalRef(stage);
}

}  // namespace velora::vibration_test

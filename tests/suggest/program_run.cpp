#include "tests/suggest/program_run.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "tests/suggest/stub_quiz_server.h"

namespace velora::suggest::testing {

ProgramRun::ProgramRun(const std::filesystem::path& settingsFile, const std::string& baseUrl,
                       std::uint64_t seed)
    : random_(seed),
      settings_(settingsFile, log_),
      engine_(platform::Services{.log = &log_, .random = &random_, .settings = &settings_}) {
    context_.server = {.baseUrl = baseUrl, .secretKey = kSecretKey};
    http_ = std::make_unique<platform::CurlHttpClient>(engine_.mainThread(), log_);
    engine_.setHttp(http_.get());
    engine_.registerScreen(app::kSuggestionScreen, [this](platform::Engine& engine) {
        app::buildSuggestionScreen(engine, context_);
    });
    // The back control leads here.
    engine_.registerScreen(app::kMenuScreen,
                           [](platform::Engine& engine) { engine.create("menu"); });
}

ProgramRun::~ProgramRun() = default;

void ProgramRun::openScreen() {
    engine_.loadNow(app::kSuggestionScreen);
}

suggest::oner& ProgramRun::oner() const {
    platform::Object* root = engine_.find("onerEkran");
    if (root == nullptr || root->get<suggest::oner>() == nullptr) {
        throw std::logic_error("screen 4 is not loaded");
    }
    return *root->get<suggest::oner>();
}

namespace {

template <typename T>
T& widget(const platform::Engine& engine, const char* name) {
    platform::Object* object = engine.find(name);
    if (object == nullptr || object->get<T>() == nullptr) {
        throw std::logic_error(std::string("no widget named ") + name);
    }
    return *object->get<T>();
}

}  // namespace

platform::TextInput& ProgramRun::input(const char* name) const {
    return widget<platform::TextInput>(engine_, name);
}

platform::TextLabel& ProgramRun::label(const char* name) const {
    return widget<platform::TextLabel>(engine_, name);
}

platform::Button& ProgramRun::button(const char* name) const {
    return widget<platform::Button>(engine_, name);
}

bool ProgramRun::active(const char* name) const {
    platform::Object* object = engine_.find(name);
    return object != nullptr && object->activeInHierarchy();
}

void ProgramRun::frame() {
    engine_.runFrame(1.0 / 60.0, {});
}

void ProgramRun::type(const char* field, std::string text) {
    platform::FrameInput input;
    input.edits.push_back({&this->input(field), std::move(text)});
    engine_.runFrame(1.0 / 60.0, input);
}

platform::PressResult ProgramRun::press(const char* name) {
    platform::FrameInput input;
    input.presses.push_back(engine_.find(name));
    return engine_.runFrame(1.0 / 60.0, input).front();
}

void ProgramRun::settle() {
    // A guard against a hang, not a measure: loopback answers in milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int quietFrames = 0;
    while (quietFrames < 2) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "requests still in flight after 20 s";
            return;
        }
        frame();
        quietFrames = engine_.http().inFlight() == 0 ? quietFrames + 1 : 0;
        if (quietFrames == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

}  // namespace velora::suggest::testing

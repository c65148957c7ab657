/*
 * Drives the game engine frame by frame for the tests: presses and text edits become the input of
 * a single frame of 1/60 second, and objects are found by name. openScreen() has to come before
 * the accessors, which throw when their object or component is absent. active() answers false
 * instead, so it can also be asked about objects that are not loaded.
 */
#include "tests/suggest/program_run.h"

#include <stdexcept>

#include "app/screens/screens.h"
#include "tests/support/settle.h"

namespace velora::suggest::testing {

namespace {

// A store in a file lets the settings outlive the run: a second run given the same path reads what
// the first one wrote.
app::HostOptions onDevice(const std::filesystem::path& settingsFile, const std::string& baseUrl,
                          std::uint64_t seed) {
    app::HostOptions options = velora::testing::hostWithServer(baseUrl, kSecretKey, seed);
    options.store = app::StoreKind::File;
    options.storeFile = settingsFile;
    return options;
}

}  // namespace

ProgramRun::ProgramRun(const std::filesystem::path& settingsFile, const std::string& baseUrl,
                       std::uint64_t seed)
    : t_(onDevice(settingsFile, baseUrl, seed)) {}

ProgramRun::~ProgramRun() = default;

void ProgramRun::openScreen() {
    t_.engine.loadNow(app::kSuggestionScreen);
}

suggest::oner& ProgramRun::oner() const {
    platform::Object* root = t_.engine.find("onerEkran");
    if (root == nullptr || root->get<suggest::oner>() == nullptr) {
        throw std::logic_error("screen 4 is not loaded");
    }
    return *root->get<suggest::oner>();
}

namespace {

// Throwing rather than returning null makes a misspelt name fail with that name in the message.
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
    return widget<platform::TextInput>(t_.engine, name);
}

platform::TextLabel& ProgramRun::label(const char* name) const {
    return widget<platform::TextLabel>(t_.engine, name);
}

platform::Button& ProgramRun::button(const char* name) const {
    return widget<platform::Button>(t_.engine, name);
}

bool ProgramRun::active(const char* name) const {
    platform::Object* object = t_.engine.find(name);
    return object != nullptr && object->activeInHierarchy();
}

void ProgramRun::frame() {
    t_.engine.runFrame(1.0 / 60.0, {});
}

void ProgramRun::type(const char* field, std::string text) {
    platform::FrameInput input;
    input.edits.push_back({&this->input(field), std::move(text)});
    t_.engine.runFrame(1.0 / 60.0, input);
}

// The frame carries exactly one press, so the first result is the outcome of that press.
platform::PressResult ProgramRun::press(const char* name) {
    platform::FrameInput input;
    input.presses.push_back(t_.engine.find(name));
    return t_.engine.runFrame(1.0 / 60.0, input).front();
}

void ProgramRun::settle() {
    velora::testing::settle(t_.engine);
}

}  // namespace velora::suggest::testing

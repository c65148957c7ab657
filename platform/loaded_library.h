#pragma once

#include <dlfcn.h>

#include <string>

namespace velora::platform {

// A shared library opened by name when first needed rather than linked, so
// that starting the game does not load it; kept open for good, as what it
// hands out may live to the end. Null, with the loader's reason, when it is
// not installed.
inline void* openLibrary(const char* library, std::string& error) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        error = why != nullptr ? why : std::string("cannot load ") + library;
    }
    return handle;
}

// Sets `function` to the library's symbol `name`; false, with a reason
// naming both, when the library has none.
template <typename Function>
bool findSymbol(void* handle, const char* library, const char* name, Function& function,
                std::string& error) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        error = std::string(library) + " has no " + name;
        return false;
    }
    function = reinterpret_cast<Function>(symbol);
    return true;
}

// A library's functions gathered once: `ready` when every one was found and
// the library started, else `error` says why not.
template <typename Functions>
struct LoadedLibrary {
    Functions functions{};
    bool ready = false;
    std::string error;

    // The functions, or null with the reason they cannot be had.
    const Functions* get(std::string& why) const {
        if (!ready) {
            why = error;
            return nullptr;
        }
        return &functions;
    }
};

// Looks up one opened library's symbols; the first one missing gives the reason.
class SymbolFinder {
  public:
    SymbolFinder(void* handle, const char* library, std::string& error)
        : handle_(handle), library_(library), error_(error) {}

    template <typename Function>
    bool operator()(const char* name, Function& function) {
        return findSymbol(handle_, library_, name, function, error_);
    }

  private:
    void* handle_;
    const char* library_;
    std::string& error_;
};

}  // namespace velora::platform

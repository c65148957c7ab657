#pragma once

#include <dlfcn.h>

#include <string>

namespace velora::platform {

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

    // Sets `function` to the library's symbol `name`; false, with a reason
    // naming both, when the library has none.
    template <typename Function>
    bool operator()(const char* name, Function& function) {
        void* symbol = dlsym(handle_, name);
        if (symbol == nullptr) {
            error_ = std::string(library_) + " has no " + name;
            return false;
        }
        function = reinterpret_cast<Function>(symbol);
        return true;
    }

  private:
    void* handle_;
    const char* library_;
    std::string& error_;
};

// A shared library opened by name when first needed rather than linked, so
// that starting the game does not load it, and kept open for good, as what
// it hands out may live to the end. `bind(find, functions)` fills in the
// functions through the finder and says whether all were found; the result
// is not ready, with the loader's reason, when the library is not installed.
template <typename Functions, typename Bind>
LoadedLibrary<Functions> loadLibrary(const char* library, Bind bind) {
    LoadedLibrary<Functions> loaded;
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.error = why != nullptr ? why : std::string("cannot load ") + library;
        return loaded;
    }
    SymbolFinder find(handle, library, loaded.error);
    loaded.ready = bind(find, loaded.functions);
    return loaded;
}

}  // namespace velora::platform

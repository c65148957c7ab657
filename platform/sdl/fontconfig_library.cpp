/*
 * Looks up a font file through fontconfig, which is opened at run time instead of being linked.
 * The first search loads the library, resolves its functions and starts it; later ones reuse that
 * result. Each search then builds a pattern, lets fontconfig complete it and copies the path out
 * of the best match. A library that cannot be used is reported as an error, while a search without
 * a match just gives an empty path.
 */
#include "platform/sdl/fontconfig_library.h"

#include <fontconfig/fontconfig.h>

#include "platform/loaded_library.h"

namespace velora::platform::sdl {
namespace {

// The fontconfig functions the font search calls.
struct FontconfigLibrary {
    FcBool (*init)();
    FcPattern* (*nameParse)(const FcChar8* name);
    FcBool (*patternAddString)(FcPattern* pattern, const char* object, const FcChar8* value);
    FcBool (*configSubstitute)(FcConfig* config, FcPattern* pattern, FcMatchKind kind);
    void (*defaultSubstitute)(FcPattern* pattern);
    FcPattern* (*fontMatch)(FcConfig* config, FcPattern* pattern, FcResult* result);
    FcResult (*patternGetString)(const FcPattern* pattern, const char* object, int n,
                                 FcChar8** value);
    void (*patternDestroy)(FcPattern* pattern);
};

constexpr const char* kLibrary = "libfontconfig.so.1";

// Kept open for good: the paths it hands out are copied, but its
// configuration stays loaded once started.
LoadedLibrary<FontconfigLibrary> load() {
    LoadedLibrary<FontconfigLibrary> loaded =
        loadLibrary<FontconfigLibrary>(kLibrary, [](SymbolFinder& find, FontconfigLibrary& l) {
            // The chain stops at the first function not found, so the table is usable only when
            // the whole chain succeeds.
            return find("FcInit", l.init) && find("FcNameParse", l.nameParse) &&
                   find("FcPatternAddString", l.patternAddString) &&
                   find("FcConfigSubstitute", l.configSubstitute) &&
                   find("FcDefaultSubstitute", l.defaultSubstitute) &&
                   find("FcFontMatch", l.fontMatch) &&
                   find("FcPatternGetString", l.patternGetString) &&
                   find("FcPatternDestroy", l.patternDestroy);
        });
    // Started only once the functions are resolved, as init is one of them. A failed start clears
    // ready, so that callers get the error and not the functions.
    if (loaded.ready && loaded.functions.init() == FcFalse) {
        loaded.ready = false;
        loaded.error = "fontconfig could not start";
    }
    return loaded;
}

// The file fontconfig picks for the pattern, preferring faces with Turkish.
std::string matchFont(const FontconfigLibrary& fc, const char* pattern) {
    FcPattern* wanted = fc.nameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (wanted == nullptr) {
        return {};
    }
    // The language goes in before the substitutions and the match, so that it weighs in the
    // choice. It is a preference: a face without Turkish can still come back, which is why the
    // caller checks the glyphs itself.
    fc.patternAddString(wanted, FC_LANG, reinterpret_cast<const FcChar8*>("tr"));
    // FcFontMatch expects both substitutions to have been made on the pattern: first the
    // configuration's rules, then defaults for what is still unset.
    fc.configSubstitute(nullptr, wanted, FcMatchPattern);
    fc.defaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.fontMatch(nullptr, wanted, &result);
    std::string path;
    FcChar8* file = nullptr;
    if (match != nullptr && fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The string belongs to the match, so it is copied before the match is destroyed.
        path = reinterpret_cast<const char*>(file);
    }
    if (match != nullptr) {
        fc.patternDestroy(match);
    }
    fc.patternDestroy(wanted);
    return path;
}

// The library, or null with the reason when it cannot be loaded or started.
const FontconfigLibrary* fontconfigLibrary(std::string& error) {
    // Runs once, at the first call. A failure is kept as well, so later calls report it without
    // trying to load again.
    static const LoadedLibrary<FontconfigLibrary> loaded = load();
    return loaded.get(error);
}

}  // namespace

bool findFontFile(const char* pattern, std::string& path, std::string& error) {
    const FontconfigLibrary* fc = fontconfigLibrary(error);
    if (fc == nullptr) {
        return false;
    }
    path = matchFont(*fc, pattern);
    return true;
}

}  // namespace velora::platform::sdl

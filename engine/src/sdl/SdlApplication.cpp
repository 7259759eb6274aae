/*
 * Carries out the game's requests to the system through SDL and keeps state for two of them. The
 * language is read at construction and again on RefreshLanguage, so SystemLanguage needs no
 * lookup. Vibrate tries the gamepads first and falls back to haptic devices, which it opens once
 * and the destructor closes.
 */
#include "SdlApplication.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "engine/Log.h"
#include "SdlInput.h"

namespace engine {

SdlApplication::SdlApplication(SdlInput* gamepads) : gamepads_(gamepads), language_(PreferredLanguage()) {}

SdlApplication::~SdlApplication() {
    // Devices are closed before their subsystem goes, and that is quit only if Vibrate managed to
    // start it.
    for (SDL_Haptic* h : haptics_) SDL_HapticClose(h);
    if (hapticsOpened_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

std::string SdlApplication::PreferredLanguage() {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    // The variables in the order gettext reads them; SDL reads only LANG and then LANGUAGE.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = SDL_getenv(name);
        if (!value || !*value) continue;
        std::string list = value;
        std::string first;
        // Takes the first entry that is not empty: "zh_TW:en" gives zh_TW and ":fr" gives fr.
        // After the last entry `start` lies past the size, which ends the loop.
        for (size_t start = 0; start <= list.size() && first.empty();) {
            const size_t end = std::min(list.find(':', start), list.size());
            first = list.substr(start, end - start);
            start = end + 1;
        }
        if (first.empty()) continue;
        // Drops the encoding and modifier: de_DE.UTF-8 becomes de_DE.
        first = first.substr(0, first.find_first_of(".@"));
        // C or POSIX ends the search with an empty result; later variables are not consulted.
        return first == "C" || first == "POSIX" ? std::string() : first;
    }
    return {};
#else
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string out;
    if (locales && locales[0].language) {
        out = locales[0].language;
        if (locales[0].country && *locales[0].country) out += std::string("_") + locales[0].country;
    }
    SDL_free(locales);
    return out;
#endif
}

bool SdlApplication::OpenURL(const std::string& url) {
    if (url.empty()) return false;
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("Cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void SdlApplication::SetOrientation(ScreenOrientation o) {
    // Phones read this hint when the window is made and when it is changed.
    const char* value = "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown";
    if (o == ScreenOrientation::Portrait) value = "Portrait PortraitUpsideDown";
    if (o == ScreenOrientation::Landscape) value = "LandscapeLeft LandscapeRight";
    SDL_SetHint(SDL_HINT_ORIENTATIONS, value);
}

void SdlApplication::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    // Recorded before any device is tried, so the list also holds requests that nothing could
    // play.
    vibrations_.push_back(milliseconds);
    if (gamepads_ && gamepads_->Rumble(milliseconds)) return;
    // Haptic devices are opened on first use: most desktops have none and need not pay for the look.
    if (!hapticsTried_) {
        // Set before the attempt, so a failed start is not repeated at each call.
        hapticsTried_ = true;
        hapticsOpened_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        for (int i = 0; hapticsOpened_ && i < SDL_NumHaptics(); ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
                haptics_.push_back(h);
            } else if (h) {
                SDL_HapticClose(h);
            }
        }
    }
    for (SDL_Haptic* h : haptics_) SDL_HapticRumblePlay(h, 0.75f, static_cast<Uint32>(milliseconds));
}

}  // namespace engine

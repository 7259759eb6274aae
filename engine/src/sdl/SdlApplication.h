#pragma once
// The device and operating-system services on SDL: quitting, opening addresses, the screen
// orientation hint, the preferred language and vibration (a gamepad's rumble, or a haptic device
// such as a phone's vibrator; nothing where neither exists).

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Platform.h"

struct _SDL_Haptic;
typedef struct _SDL_Haptic SDL_Haptic;

namespace engine {

class SdlInput;

class SdlApplication : public Application {
public:
    /// `gamepads` rumble for Vibrate; may be null.
    explicit SdlApplication(SdlInput* gamepads = nullptr);
    ~SdlApplication() override;
    SdlApplication(const SdlApplication&) = delete;
    SdlApplication& operator=(const SdlApplication&) = delete;

    void Quit() override { quit_ = true; }
    bool CanQuit() const override { return !platform::kWeb; }
    bool OpenURL(const std::string& url) override;
    void SetOrientation(ScreenOrientation o) override;
    /// The first preferred locale, such as "zh_TW" or "fr"; "" when the system names none.
    std::string SystemLanguage() const override { return language_; }
    void Vibrate(int milliseconds) override;
    bool quitRequested() const override { return quit_; }

    /// Reads the preferred locales again (the system's choice changed).
    void RefreshLanguage() { language_ = PreferredLanguage(); }
    /// The first preferred locale as language and region joined by '_'; "" when none (or "C"). On
    /// desktop Unix from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, the first one set; elsewhere SDL's.
    static std::string PreferredLanguage();
    /// Milliseconds of every vibration asked for, for the log and tests.
    const std::vector<int>& vibrations() const { return vibrations_; }

private:
    SdlInput* gamepads_;
    std::string language_;
    bool quit_ = false;
    bool hapticsTried_ = false;
    bool hapticsOpened_ = false;
    std::vector<SDL_Haptic*> haptics_;
    std::vector<int> vibrations_;
};

}  // namespace engine

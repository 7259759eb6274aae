#pragma once
// The device of a headless run: nobody sees it, so it opens every address, turns to any
// orientation and has no vibrator; it reports the language it was given and quits when asked.

#include <string>
#include <utility>

#include "engine/Application.h"

namespace engine {

class HeadlessApplication : public Application {
public:
    /// `language`: the system language report, such as "en_US"; "" when unknown.
    explicit HeadlessApplication(std::string language = {}) : language_(std::move(language)) {}
    void Quit() override { quit_ = true; }
    /// Every address opens: there is no handler to refuse it.
    bool OpenURL(const std::string&) override { return true; }
    void SetOrientation(ScreenOrientation) override {}
    std::string SystemLanguage() const override { return language_; }
    void Vibrate(int) override {}
    bool quitRequested() const override { return quit_; }

private:
    std::string language_;
    bool quit_ = false;
};

}  // namespace engine

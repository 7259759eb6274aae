#pragma once
// Shared set-up of the menu tests: a headless runner with the game's scenes, a fresh process state,
// the offline game service (its `online` flag decides sign-ins and reports), an authentication service
// the test can wait for, and a store scheme check the test decides instead of the desktop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "GameTestSupport.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "online/AuthenticationService.h"
#include "online/GameServiceClient.h"
#include "online/LocalAuthenticationService.h"
#include "online/OfflineGameService.h"
#include "online/StorePage.h"
#include "world/BackgroundController.h"

namespace twinfalltest {

/// FreshProcess, and the values the menus add: the background request, the client's debug flag,
/// the store scheme check and the authentication service's default instance.
inline void FreshMenuProcess(twinfall::OfflineGameService* service, twinfall::AuthenticationService* authentication,
                             twinfall::StorePage::SchemeCheck schemeCheck) {
    FreshProcess(service);
    twinfall::BackgroundController::BackgroundOut = false;
    twinfall::GameServiceClient::DebugLogEnabled = false;
    twinfall::AuthenticationService::SetDefaultInstance(authentication);
    twinfall::StorePage::SetSchemeCheck(std::move(schemeCheck));
}

/// The contrast ratio of two opaque colours as readers' guidelines measure it: from 1 (the same)
/// to 21 (black on white).
inline double ContrastRatio(engine::Color a, engine::Color b) {
    const auto linear = [](float c) {
        return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](engine::Color c) {
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class MenuTest : public ::testing::Test {
protected:
    MenuTest() : MenuTest(engine::HeadlessOptions{}) {}
    explicit MenuTest(engine::HeadlessOptions options) : runner(options) {
        FreshMenuProcess(&service, &authentication, [this](std::string_view) { return marketHandlerRegistered; });
        twinfall::RegisterGameScenes(runner.engine());
    }
    ~MenuTest() override {
        // Handlers still running on the worker must not write into the next test's log.
        authentication.WaitUntilIdle();
        FreshMenuProcess(nullptr, nullptr, twinfall::StorePage::DesktopHasSchemeHandler);
    }

    /// Loads `scene` and runs its first frame, in which its components start.
    void Open(const std::string& scene) {
        ASSERT_TRUE(runner.Load(scene));
        runner.Frame();
    }
    /// A new application start: the process-wide values as a new process has them, the store kept.
    void NewProcess() {
        authentication.WaitUntilIdle();
        twinfall::AppSettings::ResetForTests();
    }
    /// Taps the named element and runs the frames that deliver the tap.
    void Tap(const std::string& name) {
        engine::GameObject* element = runner.Find(name);
        ASSERT_NE(element, nullptr) << name << " is not on the screen";
        runner.Click(*element);
        runner.Frames(6);
    }
    bool Shown(const std::string& name) const { return runner.Find(name) != nullptr; }
    std::string SceneName() { return runner.scene().name(); }
    int Stored(std::string_view key) { return runner.store().GetInt(key, 0); }

    /// Declared before the runner: they outlive its scene.
    twinfall::OfflineGameService service;
    twinfall::LocalAuthenticationService authentication{{}};
    bool marketHandlerRegistered = true;
    enginetest::RecordingRunner runner;
};

}  // namespace twinfalltest

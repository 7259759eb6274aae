// The window back end on SDL's dummy video driver: the loop runs scenes, focus changes reach the
// game, quitting ends the loop, and a missing display or font is reported, not crashed on.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "SdlApplication.h"
#include "SdlWindowRunner.h"

using namespace engine;

namespace {

/// Remembers the focus reports it gets and whether the button was let go.
class FocusWatcher : public ComponentOf<FocusWatcher> {
public:
    // Reports are kept in order of arrival. The tests look only at the end of the list, so reports
    // made while the window starts do not disturb them.
    std::vector<bool> reports;
    int releases = 0;
    void OnApplicationFocus(bool focused) override { reports.push_back(focused); }
    // The bool adds as 0 or 1, so this counts the frames that saw the left button go up; a release
    // reported in two frames would count twice.
    void Update() override { releases += services().input.GetMouseButtonUp(0); }
};

SdlWindowOptions InMemory() {
    SdlWindowOptions o;
    o.dataDir = ::testing::TempDir();
    return o;
}

TEST(WindowTest, TheDemoSceneRunsFrameAfterFrame) {
    SdlWindowRunner window(InMemory());
    ASSERT_TRUE(window.ok()) << window.error();
    twinfall::RegisterScenes(window.engine());
    ASSERT_TRUE(window.Load(twinfall::kDemoScene));
    // Run gives back the number of frames it ran. The frame count checked below must agree with
    // it, so neither may skip or repeat a frame.
    EXPECT_EQ(window.Run(5), 5);
    EXPECT_GE(window.firstFrameMilliseconds(), 0.0);
    EXPECT_EQ(window.services().screen.width, 540);
    EXPECT_EQ(window.services().screen.height, 960);
    EXPECT_EQ(window.engine().scene()->time().frameCount(), 5);
}

TEST(WindowTest, FocusChangesReachTheGameAndLosingFocusLetsGoOfTheButton) {
    SdlWindowRunner window(InMemory());
    ASSERT_TRUE(window.ok()) << window.error();
    FocusWatcher* watcher = nullptr;
    // The builder hands the component's address out to the test. The scene owns the component, so
    // the pointer is good only while that scene and its window live.
    window.engine().RegisterScene("Watch",
                                  [&](Scene& s) { watcher = &s.CreateObject("W").AddComponent<FocusWatcher>(); });
    window.Load("Watch");
    window.Step();
    // Only a button press is pushed and never the matching release, so the release counted further
    // down can come from nothing but the loss of focus.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    window.Step();
    ASSERT_TRUE(window.services().input.GetMouseButton(0));
    // Pushes one window event carrying this window's own id, then runs a frame so that the event
    // has been handled by the time the call returns.
    const auto focus = [&](Uint8 what) {
        SDL_Event w{};
        w.type = SDL_WINDOWEVENT;
        w.window.event = what;
        w.window.windowID = SDL_GetWindowID(window.window());
        SDL_PushEvent(&w);
        window.Step();
    };
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    // One more frame without focus: the release has to be seen by exactly one Update, so the count
    // must still be 1 after it.
    window.Step();
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_GE(watcher->reports.size(), 2u);
    EXPECT_EQ(watcher->reports[watcher->reports.size() - 2], false);
    EXPECT_EQ(watcher->reports.back(), true);
    EXPECT_EQ(watcher->releases, 1);
    EXPECT_FALSE(window.services().input.GetMouseButton(0));
    EXPECT_TRUE(window.services().focused);
    // A hidden or minimised window (a browser tab sent to the background) is away too.
    for (Uint8 away : {Uint8(SDL_WINDOWEVENT_HIDDEN), Uint8(SDL_WINDOWEVENT_MINIMIZED)}) {
        focus(away);
        EXPECT_EQ(watcher->reports.back(), false) << int(away);
        EXPECT_FALSE(window.services().focused) << int(away);
        focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        EXPECT_TRUE(window.services().focused);
    }
}

TEST(WindowTest, QuittingEndsTheLoop) {
    SdlWindowRunner window(InMemory());
    ASSERT_TRUE(window.ok()) << window.error();
    twinfall::RegisterScenes(window.engine());
    window.Load(twinfall::kDemoScene);
    EXPECT_TRUE(window.Step());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window.Step());
    EXPECT_TRUE(window.app().quitRequested());
    // The game asking to quit ends a run the same way.
    SdlWindowRunner again(InMemory());
    twinfall::RegisterScenes(again.engine());
    again.Load(twinfall::kDemoScene);
    again.app().Quit();
    // The request made before the run is noticed in the first frame, which still counts: 1 of the
    // 100 allowed.
    EXPECT_EQ(again.Run(100), 1);
}

TEST(WindowTest, MissingDisplayOrFontIsReportedWithoutAWindow) {
    {
        SdlWindowOptions noFont = InMemory();
        // Both failures leave ok() false; noDisplay() tells them apart, so a missing font must not
        // be reported as a missing display.
        noFont.fonts.fontFile = "/nonexistent/font.ttf";
        SdlWindowRunner window(noFont);
        EXPECT_FALSE(window.ok());
        EXPECT_FALSE(window.noDisplay());
        EXPECT_NE(window.error().find("fonts-noto-cjk"), std::string::npos);
    }
    const char* display = std::getenv("DISPLAY");
    // The value is copied because the pointer from getenv may no longer hold after the environment
    // is changed below.
    const std::optional<std::string> saved = display ? std::optional<std::string>(display) : std::nullopt;
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    {
        SdlWindowRunner window(InMemory());
        EXPECT_FALSE(window.ok());
        EXPECT_TRUE(window.noDisplay());
        EXPECT_NE(window.error().find("no display"), std::string::npos) << window.error();
    }
    // The environment belongs to the whole process, so the dummy driver and the old DISPLAY are
    // put back for the tests that run after this one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (saved) setenv("DISPLAY", saved->c_str(), 1);
}

}  // namespace

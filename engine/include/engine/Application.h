#pragma once
// Services of the device and operating system that game code asks for. Each back end supplies
// one; the headless one records what was asked so tests can read it.

#include <chrono>
#include <string>
#include <vector>

namespace engine {

enum class ScreenOrientation { Portrait, Landscape, AutoRotation };

class Application {
public:
    virtual ~Application() = default;
    /// Ends the process after the current frame.
    virtual void Quit() = 0;
    /// False where quitting means nothing to the player (a web page is left, not quit): the
    /// game then offers no quit button.
    virtual bool CanQuit() const { return true; }
    /// Opens an address with the system's handler; false when it could not be opened.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void SetOrientation(ScreenOrientation o) = 0;
    /// The system language report, such as "en_US", "zh_TW" or "zh-Hant"; "" when unknown.
    virtual std::string SystemLanguage() const = 0;
    /// Vibrates for `milliseconds`, where a vibrator or rumble exists; otherwise nothing.
    virtual void Vibrate(int milliseconds) = 0;
    virtual bool quitRequested() const = 0;
};

/// The device clock: wall time (local date and time) and a monotonic clock.
class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    virtual std::chrono::system_clock::time_point WallNow() const = 0;
    virtual std::chrono::steady_clock::time_point MonotonicNow() const = 0;
};

class SystemClock : public DeviceClock {
public:
    std::chrono::system_clock::time_point WallNow() const override { return std::chrono::system_clock::now(); }
    std::chrono::steady_clock::time_point MonotonicNow() const override {
        return std::chrono::steady_clock::now();
    }
};

/// A clock that moves only when told: the headless runner advances it with each frame.
class SimulatedClock : public DeviceClock {
public:
    SimulatedClock();
    std::chrono::system_clock::time_point WallNow() const override { return wall_; }
    std::chrono::steady_clock::time_point MonotonicNow() const override { return mono_; }
    /// Moves both clocks forward.
    void Advance(double seconds);
    /// Moves only the wall clock (a time sync or a daylight-saving change), by any amount.
    void ShiftWall(double seconds);

private:
    std::chrono::system_clock::time_point wall_;
    std::chrono::steady_clock::time_point mono_;
};

/// Records every request; used by headless runs.
class RecordingApplication : public Application {
public:
    void Quit() override { quit_ = true; }
    bool CanQuit() const override { return canQuit; }
    bool OpenURL(const std::string& url) override;
    void SetOrientation(ScreenOrientation o) override { orientation = o; }
    std::string SystemLanguage() const override { return language; }
    void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    bool quitRequested() const override { return quit_; }

    std::string language;
    /// What CanQuit answers: tests set false to play as the web page does.
    bool canQuit = true;
    /// Addresses whose scheme "opens"; any other address fails. Empty: every address opens.
    std::vector<std::string> openableSchemes;
    std::vector<std::string> openedUrls;
    std::vector<int> vibrations;
    ScreenOrientation orientation = ScreenOrientation::AutoRotation;

private:
    bool quit_ = false;
};

}  // namespace engine

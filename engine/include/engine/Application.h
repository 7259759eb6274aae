#pragma once
// Services of the device and operating system that game code asks for. Each back end supplies
// one (the headless one is HeadlessApplication, the clock it moves SimulatedClock).

#include <chrono>
#include <string>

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

}  // namespace engine

#pragma once
// The headless back end: no window, a fixed frame time, a simulated device clock, scripted
// input, silent audio, and a store in memory or in a folder. The program's --headless runs,
// tests, tools and benchmarks drive scenes through it exactly as the window would; tests that
// read what was played or asked of the device give it recording devices of their own.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/HeadlessApplication.h"
#include "engine/KeyValueStore.h"
#include "engine/Services.h"
#include "engine/SilentAudio.h"
#include "engine/SimulatedClock.h"
#include "engine/UI.h"

namespace engine {

struct HeadlessOptions {
    /// Seconds of one frame.
    float frameTime = 1.0f / 60.0f;
    /// Folder of the SQLite store; empty keeps the store in memory.
    std::string dataDir;
    /// The system language report the device gives (when the runner's own device is used).
    std::string language;
    uint64_t seed = 1;
    int screenWidth = kDefaultScreenWidth;
    int screenHeight = kDefaultScreenHeight;
    /// Scripted touches also press, move and release the primary pointer, as phones report them.
    bool touchAlsoPointer = true;
    /// Frames will be drawn (a picture is taken, a window shows them); false skips the per-frame
    /// hooks of the components that only draw (Services::drawn).
    bool drawn = true;
    /// The sound device the scenes play on; null: the runner's own SilentAudio. Not owned; it
    /// outlives the runner.
    AudioDevice* audio = nullptr;
    /// The device and system services; null: the runner's own HeadlessApplication. Not owned.
    Application* app = nullptr;
};

class HeadlessRunner {
public:
    explicit HeadlessRunner(HeadlessOptions options = {});
    ~HeadlessRunner();

    Engine& engine() { return *engine_; }
    Services& services() { return services_; }
    Scene& scene() { return *engine_->scene(); }
    /// The sound device in use (HeadlessOptions::audio, else the runner's own).
    AudioDevice& audio() { return *services_.audio; }
    /// The device in use (HeadlessOptions::app, else the runner's own).
    Application& app() { return *services_.app; }
    SimulatedClock& clock() { return clock_; }
    KeyValueStore& store() { return *store_; }
    const HeadlessOptions& options() const { return options_; }
    /// Seconds of the frames from now on (a varying frame rate changes it before every frame).
    void SetFrameTime(float seconds) { options_.frameTime = seconds; }

    /// Loads a registered scene now; false when no scene has that name.
    bool Load(const std::string& name);
    /// Runs one frame (scripted input that is due is delivered first).
    void Frame();
    void Frames(int n);
    /// Runs frames until `seconds` of simulated real time have passed.
    void Seconds(double seconds);
    /// Runs frames while `keepGoing()` holds, at most `maxSeconds`; true if it stopped by itself.
    bool RunWhile(const std::function<bool()>& keepGoing, double maxSeconds);
    /// Simulated real seconds since the runner began.
    double now() const { return services_.time.unscaledTime(); }

    // Scripted input. Times are simulated seconds from now; an event is delivered to the first
    // frame that starts at or after its time. Positions are window pixels, origin bottom-left.
    void PressAt(double delay, Vector2 pos);
    void ReleaseAt(double delay, Vector2 pos);
    /// Press now and release after `duration` seconds.
    void Tap(Vector2 pos, double duration = 0.05);
    void TouchBeginAt(double delay, int finger, Vector2 pos);
    void TouchMoveAt(double delay, int finger, Vector2 pos);
    void TouchEndAt(double delay, int finger, Vector2 pos);
    void TouchCancelAt(double delay, int finger);
    void BackAt(double delay);
    /// Space, Enter or a gamepad's A: down at `delay`, up `duration` later, wherever the pointer is.
    void KeyTapAt(double delay, double duration = 0.05);
    /// An arrow, Tab or a d-pad direction.
    void NavigateAt(double delay, NavKey key);
    /// Moves the mouse pointer without pressing.
    void PointerMoveAt(double delay, Vector2 pos);
    void FocusAt(double delay, bool focused);
    /// Taps the centre of a UI element (an object with a RectTransform) with the pointer.
    void Click(const GameObject& element);
    /// The window pixel of a canvas point.
    Vector2 CanvasToScreen(Vector2 canvas) const;

    // Queries of what a player would see.
    GameObject* Find(const std::string& name) const;
    /// The text of the first label on the named object or among its children; "" if none.
    std::string LabelText(const std::string& name) const;

private:
    struct Scripted {
        double at;
        std::function<void()> apply;
    };
    void Schedule(double delay, std::function<void()> apply);
    HeadlessOptions options_;
    Services services_;
    SilentAudio audio_;
    HeadlessApplication app_;
    SimulatedClock clock_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Engine> engine_;
    std::vector<Scripted> script_;
};

}  // namespace engine

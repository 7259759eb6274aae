#pragma once
// What the platform gives a running scene: time, input, randomness, the store, sound, the
// device and the scene loader. One Services object outlives every scene of the process.

#include <functional>
#include <string>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Random.h"
#include "engine/TextureLibrary.h"
#include "engine/Time.h"

namespace engine {

class Scene;

/// The default window and headless screen: portrait, 540 x 960 pixels.
inline constexpr int kDefaultScreenWidth = 540;
inline constexpr int kDefaultScreenHeight = 960;

struct ScreenInfo {
    /// The drawable size in pixels (what pointer positions refer to).
    int width = kDefaultScreenWidth;
    int height = kDefaultScreenHeight;
};

class Services {
public:
    Time time;
    Input input;
    Random random;
    ScreenInfo screen;
    KeyValueStore* store = nullptr;
    AudioDevice* audio = nullptr;
    Application* app = nullptr;
    DeviceClock* clock = nullptr;
    /// Textures the game made in code, looked up by name when drawing; null: only the back end's own.
    TextureLibrary* textures = nullptr;
    /// The window (or the page) has the input focus. Follows the focus reports, changing in the
    /// frame that delivers them to the scene.
    bool focused = true;
    /// Frames are drawn (a window, a picture). False in runs nobody watches (autoplay, level
    /// checks, replay verification), which then skip the per-frame hooks of the components that
    /// only draw (Component::kDrawing). Set before the first scene loads.
    bool drawn = true;
    /// Hears of every scene the engine builds, right after building it and before its first
    /// frame (a replay attaches there, before anything in the scene has started); empty: nobody.
    std::function<void(Scene&)> sceneLoaded;
    /// Hears of every scene the engine is about to destroy for the next one, while it is still
    /// whole (a recording reads the run's score there); empty: nobody.
    std::function<void(Scene&)> sceneUnloading;

private:
    // Set by the Engine and called by Scene::LoadScene, which is what game code calls.
    friend class Engine;
    friend class Scene;
    /// Asks the engine to load the named scene at the end of the frame.
    std::function<void(const std::string&)> loadScene;
};

}  // namespace engine

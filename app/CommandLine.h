#pragma once
// The command line of twinfall: parsing into Options, and running what they ask for.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Names.h"

namespace engine {
class Engine;
class Application;
class Services;
}  // namespace engine

namespace twinfall {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool verbose = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::string dataDir;
    std::string lang;
    std::string scene;
    unsigned long long seed = 1;
    // Window.
    bool fullscreen = false;
    int width = 540;
    int height = 960;
    /// Frames a second (--refresh): the window's pace, with vsync off, and the headless frame
    /// time; 0 keeps the display's rate and the headless runs' own.
    int refresh = 0;
    /// Window: a file to write one line per frame to, "INDEX MILLISECONDS".
    std::string frameLog;
    /// --refresh vary: headless frames of uneven length, as an uneven device gives them.
    bool refreshVaries = false;
    /// --record FILE: the run is written there when it ends (docs/replays.md).
    std::string record;
    /// --replay FILE: a recorded run is played again headless and checked against its summary.
    std::string replay;
    // Offscreen screenshot.
    std::string screenshot;
    double after = 0.0;
    // The autopilot plays (headless: one line per level, then a summary); the level checker.
    bool autoplay = false;
    bool checkLevels = false;
    /// Every sign-in and score report fails, as with no network.
    bool offline = false;
    /// --board URL: the online board to sign in to and send runs to (kept for the next start;
    /// "off" forgets it). Empty: the one kept, or the local provider.
    std::string board;
};

/// The largest --frames (a simulated day at 60 frames a second) and --seconds or --after (a day).
inline constexpr long kMaxFrames = 5184000;
inline constexpr double kMaxSeconds = 86400.0;

/// The scene the game opens on.
inline constexpr const char* kFirstScene = SceneName::StartGameUI;
/// The small scene of DemoScene.h, opened when the game's own scenes are not registered.
inline constexpr const char* kDemoScene = "Demo";

struct ParseResult {
    Options options;
    /// Empty when the command line is valid: known options, plainly written numbers within their
    /// bounds, and no option that does nothing in the way the program is asked to run.
    std::string error;
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
void PrintUsage(std::ostream& out);

/// Registers every scene of the program with `engine`.
void RegisterScenes(engine::Engine& engine);
/// Points the game's texts at `--lang` or, without it, at the device's language report.
void InstallLanguage(const Options& options, const engine::Application& app);

/// Readies a freshly made engine for `options`: the texts' language, the game's art and sounds and
/// every scene. Returns the scene to open (--scene, else "GameScene" for the demo, else the main
/// menu), or "" after a one-line error when no scene has that name.
std::string PrepareGame(const Options& options, engine::Engine& engine, engine::Services& services,
                        const engine::Application& app);

/// Runs the program as the options say; returns the process exit status.
int Run(const Options& options);

/// Entry point: parses, reports errors (status 2) and runs.
int Main(int argc, char** argv);

}  // namespace twinfall

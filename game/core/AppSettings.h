#pragma once
// Values that outlive every scene: they exist from the first use of the class to the end of the
// process. Nothing here is stored; the records in the store are copied in at the start of the game
// scene and of the main menu.

#include <cstdint>
#include <string>

namespace twinfall {

class AppSettings {
public:
    AppSettings() = delete;

    /// Base number of lives of a run, before the three extra lives and the point lives.
    static inline int32_t Lives = 1;
    /// The leaderboard that best scores are reported to: the deployment's 18-character id, a build
    /// setting (TWINFALL_SCORE_KEY).
    static std::string ScoreKey;
    /// Best score needed before the shop unlocks the first, second and third point life.
    static constexpr int32_t Life1Cost = 1500;
    static constexpr int32_t Life2Cost = 4000;
    static constexpr int32_t Life3Cost = 7000;
    /// Set by the main menu the first time it is shown in this process; never cleared.
    static inline bool IsAppStarted = false;

    /// Best score known in memory.
    static int32_t BestScore() { return _bestScore; }
    /// Keeps `value` as the best score and reports it to the leaderboard `ScoreKey`, every time, also
    /// when it has not changed. The report's outcome is logged ("Score added" / "Score failed"); a
    /// report that cannot be issued logs its error and the value stays.
    static void SetBestScore(int32_t value);

    /// Best level known in memory; a plain value.
    static int32_t BestLevel() { return _bestLevel; }
    static void SetBestLevel(int32_t value) { _bestLevel = value; }

    /// Speed multiplier of every block moving toward the player and of the scoring interval. It starts
    /// at 0.7 once per process; the wave spawner adds 0.02 after each level while it is below 1.0, in
    /// 32-bit float arithmetic, so it settles just below 1.02 after the 16th level. Nothing lowers it.
    static inline float ObjectsSpeed = 0.7f;

    /// Puts every value back to its process-start state, as a fresh process would have it. For tests,
    /// which run many games in one process; the game itself never calls it.
    static void ResetForTests();

private:
    static inline int32_t _bestScore = 0;
    static inline int32_t _bestLevel = 0;
};

}  // namespace twinfall

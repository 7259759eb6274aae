#include "core/AppSettings.h"

#include <exception>

#include "engine/Log.h"
#include "online/Social.h"

#ifndef TWINFALL_SCORE_KEY
#error "TWINFALL_SCORE_KEY is a build setting (see game/CMakeLists.txt)"
#endif

namespace twinfall {

std::string AppSettings::ScoreKey = TWINFALL_SCORE_KEY;

void AppSettings::SetBestScore(int32_t value) {
    // 1. The value in memory stays whatever the report does.
    _bestScore = value;
    // 2. Report it, widened to 64 bits; the outcome only reaches the log.
    try {
        Social::Active().ReportScore(static_cast<int64_t>(value), ScoreKey, [](bool added) {
            engine::Log::Info(added ? "Score added" : "Score failed");
        });
    } catch (const std::exception& error) {
        // 3. The report could not even be issued.
        engine::Log::Error(error.what());
    }
}

void AppSettings::ResetForTests() {
    Lives = 1;
    ScoreKey = TWINFALL_SCORE_KEY;
    IsAppStarted = false;
    _bestScore = 0;
    _bestLevel = 0;
    ObjectsSpeed = 0.7f;
}

}  // namespace twinfall

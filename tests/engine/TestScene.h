#pragma once
// A headless runner with one scene built by the test itself.

#include <functional>
#include <string>

#include "engine/Headless.h"
#include "engine/Scene.h"

namespace enginetest {

/// Loads a scene named "Test" whose contents `build` makes.
inline void LoadTestScene(engine::HeadlessRunner& runner, std::function<void(engine::Scene&)> build) {
    runner.engine().RegisterScene("Test", std::move(build));
    runner.Load("Test");
}

}  // namespace enginetest

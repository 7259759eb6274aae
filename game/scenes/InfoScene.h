#pragma once
// The info screen "Info": what an editor would have made of it.

namespace engine {
class Scene;
}

namespace twinfall {

/// Builds the info screen: the four lines, the three leaderboard buttons, the back button and the
/// hidden leaderboard view.
void BuildInfo(engine::Scene& scene);

}  // namespace twinfall

#pragma once
// The main menu "StartGameUI": what an editor would have made of it.

namespace engine {
class Scene;
}

namespace twinfall {

/// Builds the main menu: the records, the start, settings, shop, info and leaderboard buttons, the
/// hidden rating panel and the hidden leaderboard view.
void BuildStartGameUI(engine::Scene& scene);

}  // namespace twinfall

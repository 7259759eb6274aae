#pragma once
// The settings screen "SettingsUI": what an editor would have made of it.

namespace engine {
class Scene;
}

namespace twinfall {

/// Builds the settings screen: five switches laid out as on, and the back button.
void BuildSettingsUI(engine::Scene& scene);

}  // namespace twinfall

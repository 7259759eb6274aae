#pragma once
// The shop "Shop": what an editor would have made of it.

namespace engine {
class Scene;
}

namespace twinfall {

/// Builds the shop: the points and lives labels, the three point-life buttons (caption label first,
/// cost label second) and the back button.
void BuildShop(engine::Scene& scene);

}  // namespace twinfall

#pragma once
// The autopilot's field watcher: follows the blocks on the field from one frame to the next and
// tells when what the planner should know has changed (a block came, came into view, or went before
// it had passed the figures), and gives the sightings of the blocks in view.

#include <cstddef>
#include <vector>

#include "autopilot/FieldForecast.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace engine {
class Scene;
}

namespace twinfall {

class FieldWatch {
public:
    /// What the autopilot sees from.
    struct View {
        FieldForecast::Figures figures;
        /// The top of the field's camera, world y.
        float top = 17.8f;
        /// Only blocks that have come into view are seen.
        bool sightLimited = false;
        /// How far above `top` a block is already seen, world units.
        float lookahead = 0.0f;
    };

    /// After a frame's physics steps: follows the blocks that came or went since the last look, or
    /// else those that came into view; true when that asks for a new plan.
    bool Changed(const engine::Scene& scene, const View& view);
    /// The blocks in view as the planner sees them, in the order they were made.
    std::vector<Sighting> Sightings(const View& view) const;
    /// How `o` looks to the planner now; false for an object that is no block, a gem being taken,
    /// a block that has gone past the figures, or one not yet in view.
    static bool Sight(engine::GameObject& o, Sighting& out, const View& view);

private:
    /// A block being followed.
    struct Tracked {
        engine::Ref<engine::GameObject> object;
        /// The object while `object` holds (read every frame: a look at the reference is cheaper
        /// than taking it).
        engine::GameObject* raw = nullptr;
        engine::GameObject* live() const { return object.weak().expired() ? nullptr : raw; }
        bool visible = false;
        /// A wall, area or colour change in view (gems and pick-ups are taken on purpose).
        bool matters = false;
        /// It has gone past the figures.
        bool passed = false;
        /// Its lowest and highest points, from its centre.
        float bottom = 0.0f;
        float top = 0.0f;
    };

    bool Rescan(const engine::Scene& scene, const View& view);
    bool ViewChanged(const View& view);

    std::vector<Tracked> _tracked;
    size_t _sceneObjects = 0;
    const engine::GameObject* _lastObject = nullptr;
};

}  // namespace twinfall

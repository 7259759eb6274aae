#pragma once
// Sits on the trigger area around the play field and removes whatever leaves it, 2D or 3D, so that
// passed blocks and effects do not pile up.

#include "engine/Component.h"

namespace twinfall {

class BoundaryDestroy : public engine::ComponentOf<BoundaryDestroy> {
public:
    /// Logs "<name> 2D BOUNDARY" and destroys the object that left.
    void OnTriggerExit2D(engine::Collider2D& other) override;
    /// Logs "<name> 3D BOUNDARY" and destroys the object that left.
    void OnTriggerExit(engine::Collider3D& other) override;
};

}  // namespace twinfall

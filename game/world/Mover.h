#pragma once
// Launches a block toward the player once, at the start of its first frame, and carries what other
// components want to know about the block: its points and its two one-way flags.

#include <cstdint>

#include "engine/Component.h"

namespace twinfall {

class Mover : public engine::ComponentOf<Mover> {
public:
    /// Base speed, world units per second before the boost and the run's speed multiplier.
    float Speed = 0.0f;
    /// Boost shared by every mover.
    static inline float BoostSpeed = 2.5f;
    /// Points the block gives when a figure touches it.
    int32_t Score = 0;
    /// The block has given its points (they are given once).
    bool IsInTrigger = false;
    /// Made from the last record of its level: its leaving the watcher's area ends the level.
    bool IsLastPlatform = false;
    /// Set by the last-block watcher once it has reported this block's level as over.
    bool LevelEndReported = false;

    /// With a 2D body: velocity (0, -v). Otherwise with a 3D body: velocity (0, -v, 3.3) and one turn
    /// by (33, 3333, 0) degrees about its own axes. v = Speed x BoostSpeed x AppSettings::ObjectsSpeed,
    /// read now, so later changes of the multiplier leave the block as it is.
    void Start() override;
    /// A level's last block that goes before the watcher has seen it leave (a figure took it, the
    /// continue cleared it) ends its level all the same; otherwise the next level would never come.
    void OnDestroy() override;

protected:
    /// The launch velocity straight down: (0, -1) x Speed x BoostSpeed x ObjectsSpeed, in that order.
    engine::Vector2 LaunchVelocity() const;
};

}  // namespace twinfall

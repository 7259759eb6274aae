#pragma once
// The two figures' sideways motion, one physics step at a time, exactly as the game moves them:
// the gesture detector's press timer, the movement's push and clamp, then the physics integration.
//
// The pair moves as one. Both figures get the same command scaled by their own gravity, and their
// limits mirror each other about the middle of the field, so the figure pulled toward +x (the
// "leading" figure) sits at x while the other sits at xMin + xMax - x. A colour change swaps the
// figures' places, velocities and gravity: the leading figure changes identity but not motion, so
// the planner only has to follow one x and one velocity.

#include <cstdint>

namespace twinfall {

/// What the primary pointer does in one physics step, as the gesture detector sees it.
enum class PointerEdge : uint8_t { None, Press, Release };

/// The pair between two physics steps.
struct PairState {
    /// World x of the leading figure (the one whose gravity scale is positive).
    float x = 9.4f;
    /// Its velocity along x, world units per second.
    float vx = 0.0f;
    /// The pointer is down.
    bool held = false;
    /// The detector's accumulated press time, seconds.
    float acum = 0.0f;
    /// The detector reports a hold.
    bool holdOn = false;
};

class PairMotion {
public:
    /// The scene values the motion depends on.
    struct Tuning {
        /// Tap push; a hold pushes with speed / 12.
        float speed = 950.0f;
        float xMin = 0.6f;
        float xMax = 9.4f;
        /// The world's sideways gravity, units per second squared.
        float gravity = 20.0f;
        float mass = 1.0f;
        /// Seconds of one physics step.
        float dt = 0.02f;
        /// Seconds of pressing after which a press is a hold.
        float holdTime = 0.2f;
    };

    PairMotion();
    explicit PairMotion(Tuning tuning);
    const Tuning& tuning() const { return tuning_; }

    /// Runs one physics step with `edge` seen in it. Returns the leading figure's x at which the
    /// step's contacts are tested: after the push and the clamp, before the integration.
    /// Inline: the planner runs it a few million times an hour of play.
    float Step(PairState& s, PointerEdge edge) const {
        const Tuning& t = tuning_;
        // The detector: an edge changes the press; the release of a press is the game's tap.
        if (edge == PointerEdge::Press) s.held = true;
        if (edge == PointerEdge::Release) s.held = false;
        const bool tap = edge == PointerEdge::Release;
        if (s.held) {
            s.acum += t.dt;
            if (s.acum >= t.holdTime) s.holdOn = true;
        } else {
            s.holdOn = false;
            s.acum = 0.0f;
        }
        // The movement, for the leading figure (gravity scale +1, pushed toward -x). The forces add
        // up in the body in the order they are applied.
        float force = 0.0f;
        if (tap) {
            s.vx = 0.0f;
            force += tapForce_;
        }
        if (s.holdOn) force += holdForce_;
        if (s.x >= t.xMax) {
            s.vx = 0.0f;
            s.x = t.xMax;
        } else if (s.x <= t.xMin) {
            s.vx = 0.0f;
            s.x = t.xMin;
        }
        const float contactX = s.x;
        // The physics step: semi-implicit Euler, the force acting over the step:
        // vx + dt * (1 / mass) * (1 * mass * gravity + force), each product as the body works it out.
        s.vx = s.vx + dtOverMass_ * (weight_ + force);
        s.x = s.x + t.dt * s.vx;
        return contactX;
    }

    /// The other figure's x when the leading one is at `x`.
    float Mirror(float x) const { return tuning_.xMin + tuning_.xMax - x; }
    /// How far the pair is from its rest sides: 0 at rest, xMax - xMin when fully crossed.
    float Offset(float x) const { return tuning_.xMax - x; }

    /// Steps of pressing until the detector reports a hold (the hold acts in that step).
    int StepsToHold() const;

private:
    Tuning tuning_;
    // Worked out once from the tuning, with the same operations in the same order as each step
    // would: -1 x speed, -1 x (speed / 12), dt x (1 / mass), 1 x mass x gravity.
    float tapForce_;
    float holdForce_;
    float dtOverMass_;
    float weight_;
};

}  // namespace twinfall

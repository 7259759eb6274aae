#include "autopilot/PairMotion.h"

namespace twinfall {

PairMotion::PairMotion() : tuning_(Tuning{}) {}

float PairMotion::Step(PairState& s, PointerEdge edge) const {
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
        force += -1.0f * t.speed;
    }
    if (s.holdOn) force += -1.0f * (t.speed / 12.0f);
    if (s.x >= t.xMax) {
        s.vx = 0.0f;
        s.x = t.xMax;
    } else if (s.x <= t.xMin) {
        s.vx = 0.0f;
        s.x = t.xMin;
    }
    const float contactX = s.x;
    // The physics step: semi-implicit Euler, the force acting over the step.
    const float invMass = 1.0f / t.mass;
    s.vx = s.vx + t.dt * invMass * (1.0f * t.mass * t.gravity + force);
    s.x = s.x + t.dt * s.vx;
    return contactX;
}

int PairMotion::StepsToHold() const {
    float acum = 0.0f;
    for (int n = 1; n < 1000; ++n) {
        acum += tuning_.dt;
        if (acum >= tuning_.holdTime) return n;
    }
    return 1000;
}

}  // namespace twinfall

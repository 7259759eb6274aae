/*
 * Works out once the force and mass factors that each step uses, and counts the steps of pressing
 * that make a hold.
 */
#include "autopilot/PairMotion.h"

namespace twinfall {

PairMotion::PairMotion() : PairMotion(Tuning{}) {}

PairMotion::PairMotion(Tuning tuning) : tuning_(tuning) {
    const Tuning& t = tuning_;
    tapForce_ = -1.0f * t.speed;
    holdForce_ = -1.0f * (t.speed / 12.0f);
    const float invMass = 1.0f / t.mass;
    dtOverMass_ = t.dt * invMass;
    weight_ = 1.0f * t.mass * t.gravity;
}

// Sums dt in float as Step does, so rounding agrees; 1000 means the hold time was not reached.
int PairMotion::StepsToHold() const {
    float acum = 0.0f;
    for (int n = 1; n < 1000; ++n) {
        acum += tuning_.dt;
        if (acum >= tuning_.holdTime) return n;
    }
    return 1000;
}

}  // namespace twinfall

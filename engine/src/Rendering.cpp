/*
 * Holds an animator's state by name and adds up frame time, which Play sets back to zero.
 */
#include "engine/Rendering.h"

#include "engine/Scene.h"

namespace engine {

void Animator::Play(const std::string& state) {
    current = state;
    stateTime = 0.0f;
}

float Animator::GetCurrentStateLength() const {
    for (const State& s : states) {
        if (s.name == current) return s.length;
    }
    // Play takes a name unchecked, so one that matches no state ends here.
    return 0.0f;
}

void Animator::Awake() {
    if (current.empty() && !states.empty()) current = states.front().name;
}

void Animator::Update() { stateTime += services().time.deltaTime(); }

}  // namespace engine

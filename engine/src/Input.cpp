#include "engine/Input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame(float unscaledDt) {
    down_ = up_ = back_ = false;
    // Touches that ended last frame are gone; the others are carried over unchanged.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        t.deltaTime = unscaledDt;
    }
    applying_.swap(queue_);
    for (const Event& e : applying_) {
        auto find = [&](int finger) -> Touch* {
            for (Touch& t : touches_) {
                if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
            }
            return nullptr;
        };
        switch (e.kind) {
            case Event::Down:
                pointer_ = e.pos;
                if (!held_) {
                    down_ = true;
                    held_ = true;
                }
                break;
            case Event::Up:
                pointer_ = e.pos;
                if (held_) {
                    up_ = true;
                    held_ = false;
                }
                break;
            case Event::Move:
                pointer_ = e.pos;
                break;
            case Event::TouchBegin:
                if (!find(e.finger)) touches_.push_back({e.finger, e.pos, {}, 0.0f, TouchPhase::Began});
                break;
            case Event::TouchMove:
                if (Touch* t = find(e.finger)) {
                    t->deltaPosition += e.pos - t->position;
                    t->position = e.pos;
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                break;
            case Event::TouchEnd:
                if (Touch* t = find(e.finger)) {
                    t->position = e.pos;
                    t->phase = TouchPhase::Ended;
                }
                break;
            case Event::TouchCancel:
                if (Touch* t = find(e.finger)) t->phase = TouchPhase::Canceled;
                break;
            case Event::Back:
                back_ = true;
                break;
        }
    }
    applying_.clear();
}

void Input::ReleaseAll() {
    // Whatever the device still had pressed ends in the next frame, as a release would.
    queue_.clear();
    if (held_) queue_.push_back({Event::Up, pointer_, 0});
    for (const Touch& t : touches_) {
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) queue_.push_back({Event::TouchCancel, {}, t.fingerId});
    }
}

}  // namespace engine

#pragma once
// Setting a button's caption: the first label on the button's object or among its children.

#include <string>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace twinfall {

inline void SetCaption(const engine::Ref<engine::Button>& button, const std::string& text) {
    if (engine::Button* b = button.get()) {
        if (auto* label = b->GetComponentInChildren<engine::Text>()) label->text = text;
    }
}

}  // namespace twinfall

#include "engine/Button.h"

namespace engine {

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    // A handler may load another scene or hide this button; run a copy of the list.
    auto handlers = onClick;
    for (auto& h : handlers) h();
}

}  // namespace engine

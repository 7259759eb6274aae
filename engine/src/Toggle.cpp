/*
 * Keeps an on/off state that a click flips, mirrors it in an optional graphic, and calls a copy of
 * the handler list after real changes.
 */
#include "engine/Toggle.h"

namespace engine {

void Toggle::ShowGraphic() {
    if (Image* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::setIsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    ShowGraphic();
    auto handlers = onValueChanged;
    for (auto& h : handlers) h(on);
}

void Toggle::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    setIsOn(!isOn_);
}

}  // namespace engine

/*
 * Works out where a rectangle lies within its parent's, climbing the hierarchy afresh on each
 * call.
 */
#include "engine/RectTransform.h"

#include "engine/GameObject.h"

namespace engine {

Rect RectTransform::WorldRect() const {
    // Stays in force when there is no parent, or one with neither a RectTransform nor a Canvas.
    Rect parentRect{0, 0, kCanvasSize.x, kCanvasSize.y};
    const Transform* p = transform().parent();
    if (p) {
        if (const auto* prt = p->gameObject().GetComponent<RectTransform>()) {
            parentRect = prt->WorldRect();
        } else if (const auto* canvas = p->gameObject().GetComponent<Canvas>()) {
            parentRect = {0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y};
        }
    }
    const Vector2 amin{parentRect.x + parentRect.width * anchorMin.x, parentRect.y + parentRect.height * anchorMin.y};
    const Vector2 amax{parentRect.x + parentRect.width * anchorMax.x, parentRect.y + parentRect.height * anchorMax.y};
    // sizeDelta adds to the anchors' span: in a parent 100 wide at x 0, anchors 0 and 1 with -20
    // give 80, and pivot 0.5 with no offset puts x at 50 - 40 = 10.
    const Vector2 size{amax.x - amin.x + sizeDelta.x, amax.y - amin.y + sizeDelta.y};
    const Vector2 ref{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
    return {ref.x + anchoredPosition.x - size.x * pivot.x, ref.y + anchoredPosition.y - size.y * pivot.y, size.x, size.y};
}

}  // namespace engine

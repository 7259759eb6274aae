#pragma once
// The user-interface model, one header a class: the canvas of 1080 x 1920 canvas units scaled to
// the window (Canvas.h), anchored rectangles (RectTransform.h), labels (Text.h), panels (Image.h),
// buttons (Button.h), toggles (Toggle.h) and the routing of taps and focus keys (UIInput.h).
// Panels are objects shown and hidden whole. Canvas units have the origin at the canvas's
// bottom-left corner, y up.

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/UIInput.h"

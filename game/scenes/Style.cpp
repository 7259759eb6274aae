/*
 * Builds interface elements in one shared look, using the colours, radii and sizes from the
 * header. Place and Label are the base, Rounded adds a tappable rounded face, and buttons,
 * switches and cards are built from these. Most builders hang their inner parts on the centre of
 * the element they make, while Place, Label and the buttons let the caller choose the anchor.
 * Listeners are left to the caller.
 */
#include "scenes/Style.h"

#include "engine/Scene.h"

namespace twinfall::Style {

using namespace engine;

// Both anchor corners get the same point, so the element hangs on one spot of its parent and keeps
// its own size. The position is an offset from that spot: anchor (0.5, 1) with y -100 lies 100
// below the middle of the top edge.
RectTransform& Place(GameObject& element, Vector2 anchor, Vector2 position, Vector2 size) {
    auto& rect = element.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

Text& Label(Scene& scene, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
            float fontSize, TextAlign align) {
    GameObject& element = scene.CreateObject(name, &parent);
    Place(element, anchor, position, size);
    auto& text = element.AddComponent<Text>();
    text.fontSize = fontSize;
    text.alignment = align;
    text.color = kCaption;
    return text;
}

namespace {
// Makes the face only; the caller decides whether it becomes a button, a switch or the rim of a
// card.
GameObject& Rounded(Scene& scene, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                    Vector2 size, Color color, float radius) {
    GameObject& element = scene.CreateObject(name, &parent);
    Place(element, anchor, position, size);
    auto& face = element.AddComponent<Image>();
    face.color = color;
    face.cornerRadius = radius;
    face.raycastTarget = true;
    return element;
}
}  // namespace

Button& CaptionButton(Scene& scene, GameObject& parent, const std::string& name, const std::string& captionName,
                      Vector2 anchor, Vector2 position, Vector2 size, bool accent, Text** caption) {
    GameObject& element = Rounded(scene, parent, name, anchor, position, size, accent ? kAccentButton : kButton,
                                  kCornerRadius);
    auto& button = element.AddComponent<Button>();
    // The caption keeps clear of the rounded ends.
    Text& label = Label(scene, element, captionName, kCentre, {0, 0}, {size.x - 60, size.y - 24}, kCaptionSize);
    label.bold = true;
    // Label has already set the light caption colour, so the dark one for the gold face must come
    // after it.
    if (accent) label.color = kAccentCaption;
    if (caption) *caption = &label;
    return button;
}

Button& IconButton(Scene& scene, GameObject& parent, const std::string& name, const std::string& iconName,
                   const std::string& icon, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& element = Rounded(scene, parent, name, anchor, position, size, kButton, kCornerRadius);
    auto& button = element.AddComponent<Button>();
    GameObject& glyph = scene.CreateObject(iconName, &element);
    // The icon takes 55% of each side and is centred: a button of 200 by 200 gets one of 110 by
    // 110.
    Place(glyph, kCentre, {0, 0}, {size.x * 0.55f, size.y * 0.55f});
    auto& image = glyph.AddComponent<Image>();
    image.icon = icon;
    image.color = kCaption;
    return button;
}

// Callers add their content to the returned rim object. The face is made first, so that content
// added later lies over it.
GameObject& Card(Scene& scene, GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    // The rim is the card's own image; the face lies on it, a few units in.
    GameObject& card = Rounded(scene, parent, name, kCentre, position, size, kPanelEdge, kPanelRadius);
    GameObject& face = scene.CreateObject(name + "Face", &card);
    // Ten units less in each direction, centred, leaves a rim 5 wide on every side.
    Place(face, kCentre, {0, 0}, {size.x - 10, size.y - 10});
    auto& look = face.AddComponent<Image>();
    look.color = kPanel;
    // The inner radius is smaller by the rim's width, 64 - 5 = 59, so the rim keeps an even width
    // round the corners.
    look.cornerRadius = kPanelRadius - 5;
    return card;
}

GameObject& Shade(Scene& scene, GameObject& parent, const std::string& name, float alpha) {
    GameObject& layer = scene.CreateObject(name, &parent);
    Place(layer, kCentre, {0, 0}, engine::kCanvasSize);
    auto& shade = layer.AddComponent<Image>();
    // Only the colour comes from kShade; its own alpha is replaced by the argument.
    shade.color = kShade.WithAlpha(alpha);
    shade.raycastTarget = true;
    return layer;
}

Image& Disc(Scene& scene, GameObject& parent, const std::string& name, Vector2 position, float diameter, Color color) {
    GameObject& disc = scene.CreateObject(name, &parent);
    Place(disc, kCentre, position, {diameter, diameter});
    auto& look = disc.AddComponent<Image>();
    look.color = color;
    // A radius of half the side turns the square into a circle: a diameter of 80 gets a radius of
    // 40.
    look.cornerRadius = diameter * 0.5f;
    return look;
}

Toggle& Switch(Scene& scene, GameObject& parent, const std::string& name, Vector2 position, Color labelColor,
               Text** label) {
    const Vector2 size{900, 160};
    GameObject& element = Rounded(scene, parent, name, kCentre, position, size, kButton, kCornerRadius);
    auto& toggle = element.AddComponent<Toggle>();

    GameObject& box = scene.CreateObject(name + "Box", &element);
    // The box ends at -295 and the label below starts at -270, so text aligned left keeps 25 clear
    // of it.
    Place(box, kCentre, {-350, 0}, {110, 110});
    auto& frame = box.AddComponent<Image>();
    frame.color = {0.05f, 0.04f, 0.14f, 1};
    frame.cornerRadius = 24;
    GameObject& tick = scene.CreateObject(name + "Checkmark", &box);
    Place(tick, kCentre, {0, 0}, {96, 96});
    auto& check = tick.AddComponent<Image>();
    check.icon = "check";
    check.color = kGold;
    // The tick is linked as the toggle's graphic before the state is set, so no listener is added
    // here to show or hide it.
    toggle.graphic = check.ref<Image>();
    toggle.SetIsOnWithoutNotify(true);

    Text& text = Label(scene, element, name + "Label", kCentre, {70, 0}, {680, 140}, 60, TextAlign::Left);
    text.color = labelColor;
    // The label pointer is optional and lets the caller set the text, which stays unset here.
    if (label) *label = &text;
    return toggle;
}

}  // namespace twinfall::Style

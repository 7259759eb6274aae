/*
 * Builds the pieces the menu scenes share, from the camera and sky up to whole controls and the
 * leaderboard page. Place gives a new object its rectangle, Label and ButtonBase build on Place,
 * and the button and switch builders build on those. MenuCanvas comes first in a scene, since the
 * object it returns is the parent the other builders need. Each builder returns a reference to
 * what it made, so the caller can set texts and add listeners afterwards.
 */
#include "scenes/MenuLayout.h"

#include <cmath>
#include <string>

#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "screens/LeaderboardOverlay.h"

namespace twinfall::MenuLayout {

using namespace engine;

GameObject& MenuCanvas(Scene& scene) {
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    // The camera, the sky and the star grid share the centre (5, 8.9), so moving one means moving
    // the others.
    cameraObject.transform().setPosition({5.0f, 8.9f, -10.0f});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 8.9f;
    camera.clearColor = {0.02f, 0.03f, 0.12f, 1};

    GameObject& sky = scene.CreateObject("Sky");
    sky.transform().setPosition({5.0f, 8.9f, 5.0f});
    // The sky reaches from -0.1 to 10.1 across and from 0 to 17.8 up, twice the camera's
    // orthographic size of 8.9.
    sky.transform().setLocalScale({10.2f, 17.8f, 1.0f});
    auto& skyLook = sky.AddComponent<Renderer>();
    skyLook.shape = Shape::Box;
    skyLook.material.gradient = true;
    skyLook.material.color = {0.02f, 0.03f, 0.12f, 1};
    skyLook.material.color2 = {0.12f, 0.05f, 0.24f, 1};
    skyLook.sortingOrder = -20;
    // Small cells of the repeating star texture, each shifted, so the stars stay fine points.
    constexpr int kColumns = 3, kRows = 5;
    // The sky's area is split evenly: 10.2 / 3 gives 3.4 across and 17.8 / 5 gives 3.56 up, so the
    // cells meet without gaps.
    const Vector2 cell{10.2f / kColumns, 17.8f / kRows};
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            GameObject& stars = scene.CreateObject("Stars");
            // Adding a half puts the position at the middle of the cell, and -0.1 matches the
            // sky's left edge. Column 0 is centred at 1.6 and spans -0.1 to 3.3; column 2 ends at
            // 10.1.
            stars.transform().setPosition({cell.x * (static_cast<float>(column) + 0.5f) - 0.1f,
                                           cell.y * (static_cast<float>(row) + 0.5f), 4.0f});
            stars.transform().setLocalScale({cell.x, cell.y, 1.0f});
            auto& look = stars.AddComponent<Renderer>();
            look.shape = Shape::Quad;
            look.material.texture = "stars";
            look.material.color = {1, 1, 1, 0.8f};
            // Numbers the cells 0 to 14, row by row, so that each gets its own texture offset.
            const float k = static_cast<float>(row * kColumns + column);
            // fmod keeps the offset within one repeat of the texture. Cell 4 gives 1.48 and 2.64,
            // which become 0.48 and 0.64.
            look.material.mainTextureOffset = {std::fmod(0.37f * k, 1.0f), std::fmod(0.61f * k + 0.2f, 1.0f)};
            // One above the sky's -20, so the stars are drawn over the gradient.
            look.sortingOrder = -19;
        }
    }

    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    return canvas;
}

// Adds the RectTransform itself, so the builders call it once for each new object. Code that later
// fetches the RectTransform of an element made here relies on this call.
RectTransform& Place(GameObject& element, Vector2 position, Vector2 size) {
    auto& rect = element.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

// Leaves the text itself unset. Size, alignment and colour are only starting values, which callers
// change through the returned reference.
Text& Label(Scene& scene, GameObject& parent, const std::string& name, Vector2 position, Vector2 size, float fontSize,
            TextAlign align) {
    GameObject& element = scene.CreateObject(name, &parent);
    Place(element, position, size);
    auto& text = element.AddComponent<Text>();
    text.fontSize = fontSize;
    text.alignment = align;
    text.color = kCaptionColor;
    return text;
}

namespace {
// Makes only the visible, tappable bar. The caller adds the Button or Toggle to the same object,
// which lets buttons and switches share one look.
GameObject& ButtonBase(Scene& scene, GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    GameObject& element = scene.CreateObject(name, &parent);
    Place(element, position, size);
    auto& background = element.AddComponent<Image>();
    background.color = kButtonColor;
    background.cornerRadius = kCornerRadius;
    background.raycastTarget = true;
    return element;
}
}  // namespace

Button& CaptionButton(Scene& scene, GameObject& parent, const std::string& name, const std::string& captionName,
                      Vector2 position, Vector2 size, Text** caption) {
    GameObject& element = ButtonBase(scene, parent, name, position, size);
    auto& button = element.AddComponent<Button>();
    // The label is 40 narrower and 20 lower than the button, which keeps the caption off the
    // rounded edge: a 760 by 180 button gets a 720 by 160 label.
    Text& label = Label(scene, element, captionName, {0, 0}, {size.x - 40, size.y - 20}, 64);
    label.bold = true;
    // The out pointer is optional; it refers to the label in the scene and is left untouched when
    // the caller passes none.
    if (caption) *caption = &label;
    return button;
}

Button& IconButton(Scene& scene, GameObject& parent, const std::string& name, const std::string& icon,
                   Vector2 position, Vector2 size) {
    GameObject& element = ButtonBase(scene, parent, name, position, size);
    auto& button = element.AddComponent<Button>();
    GameObject& glyph = scene.CreateObject(name + "Icon", &element);
    // The glyph takes 60% of each side, so a 260 by 170 button gets a 156 by 102 icon area.
    Place(glyph, {0, 0}, {size.x * 0.6f, size.y * 0.6f});
    auto& image = glyph.AddComponent<Image>();
    image.icon = icon;
    image.color = kCaptionColor;
    return button;
}

Toggle& Switch(Scene& scene, GameObject& parent, const std::string& name, Vector2 position, Color labelColor) {
    const Vector2 size{900, 160};
    GameObject& element = ButtonBase(scene, parent, name, position, size);
    auto& toggle = element.AddComponent<Toggle>();
    // Set before the listener below is added and without notification, so building the row runs no
    // handler.
    toggle.SetIsOnWithoutNotify(true);

    GameObject& box = scene.CreateObject(name + "Box", &element);
    // The box spans -405 to -295 in a bar that reaches 450 to each side; the label starts at -270,
    // which leaves 25 between them.
    Place(box, {-350, 0}, {110, 110});
    auto& frame = box.AddComponent<Image>();
    frame.color = {0.05f, 0.04f, 0.14f, 1};
    frame.cornerRadius = 22;
    GameObject& tick = scene.CreateObject(name + "Checkmark", &box);
    Place(tick, {0, 0}, {96, 96});
    auto& check = tick.AddComponent<Image>();
    check.icon = "check";
    check.color = kRecordColor;

    Text& label = Label(scene, element, name + "Label", {80, 0}, {700, 140}, 54, TextAlign::Left);
    label.color = labelColor;
    // The tick shows the state; the scene keeps it in step with every change.
    Ref<Image> shown = check.ref<Image>();
    // The listener runs after this function has returned, so it keeps its own Ref and tests it
    // before use.
    toggle.AddListener([shown](bool on) {
        if (Image* image = shown.get()) image->setEnabled(on);
    });
    return toggle;
}

// Adds no listener: the layer takes taps but does nothing with them until a caller adds a Button,
// as the leaderboard does.
GameObject& Shade(Scene& scene, GameObject& parent, const std::string& name, float alpha) {
    GameObject& layer = scene.CreateObject(name, &parent);
    Place(layer, {0, 0}, engine::kCanvasSize);
    auto& shade = layer.AddComponent<Image>();
    shade.color = {0.0f, 0.0f, 0.05f, alpha};
    shade.raycastTarget = true;
    return layer;
}

LeaderboardOverlay& AddLeaderboardOverlay(Scene& scene, GameObject& canvas) {
    // The component sits on the canvas, not on the panel, so hiding the panel does not deactivate
    // the object that carries it.
    auto& overlay = canvas.AddComponent<LeaderboardOverlay>();
    // An opaque page of its own: nothing of the screen that asked for it shows through.
    GameObject& panel = Shade(scene, canvas, "LeaderboardPanel", 1.0f);
    // Replaces the tint Shade has just set. The Image can be used without a test because Shade
    // adds one.
    panel.GetComponent<Image>()->color = kLeaderboardPage;
    // A tap anywhere on the view closes it.
    auto& closeAnywhere = panel.AddComponent<Button>();
    Ref<LeaderboardOverlay> view = overlay.ref<LeaderboardOverlay>();
    closeAnywhere.AddListener([view] {
        if (view) view->Close();
    });
    overlay.Panel = panel.ref();
    panel.SetActive(false);

    // The cross has no Button of its own; closing is the work of the panel's listener.
    GameObject& cross = scene.CreateObject("LeaderboardClose", &panel);
    Place(cross, {440, 840}, {110, 110});
    auto& crossImage = cross.AddComponent<Image>();
    crossImage.icon = "close";
    crossImage.color = kCaptionColor;

    GameObject& trophy = scene.CreateObject("LeaderboardStar", &panel);
    Place(trophy, {0, 790}, {130, 130});
    auto& star = trophy.AddComponent<Image>();
    star.icon = "star";
    star.color = kRecordColor;
    Text& title = Label(scene, panel, "LeaderboardTitle", {0, 650}, {1000, 120}, 80);
    title.bold = true;
    title.color = kRecordColor;
    overlay.Title = title.ref<Text>();
    overlay.EmptyText = Label(scene, panel, "LeaderboardEmpty", {0, 300}, {1000, 200}, 64).ref<Text>();

    for (int i = 0; i < 10; ++i) {
        GameObject& row = scene.CreateObject("LeaderboardRow" + std::to_string(i + 1), &panel);
        // Rows step down by 118 and are 104 high, so 14 stays free between them: the first is
        // centred at 500, the tenth at -562.
        Place(row, {0, 500.0f - 118.0f * static_cast<float>(i)}, {1000, 104});
        auto& background = row.AddComponent<Image>();
        background.color = LeaderboardOverlay::kRowColor;
        background.cornerRadius = 26;
        // The four columns span -485 to -405, -380 to 0, 10 to 220 and 240 to 490, inside the
        // row's half width of 500. Their names repeat in every row, so a search by name has to
        // start from one row.
        Label(scene, row, "Rank", {-445, 0}, {80, 90}, 52, TextAlign::Right);
        Label(scene, row, "Player", {-190, 0}, {380, 90}, 52, TextAlign::Left);
        Label(scene, row, "Score", {115, 0}, {210, 90}, 52, TextAlign::Right);
        Label(scene, row, "Date", {365, 0}, {250, 90}, 44, TextAlign::Right);
        // Pushed from top to bottom, so index 0 in Rows is the object named LeaderboardRow1.
        overlay.Rows.push_back(row.ref());
    }
    return overlay;
}

}  // namespace twinfall::MenuLayout

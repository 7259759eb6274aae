/*
 * Lays out the shop and connects it to a ShopGameController on the canvas. The controller receives
 * refs to the points, lives and notice labels and to the three purchase buttons, whose captions
 * and costs are left without text here. A tap travels back through a listener that passes the
 * button's index to the controller.
 */
#include "scenes/ShopScene.h"

#include <string>

#include "engine/Scene.h"
#include "scenes/MenuLayout.h"
#include "screens/ShopGameController.h"
#include "texts/GameTexts.h"

namespace twinfall {

using namespace engine;
using namespace MenuLayout;

void BuildShop(Scene& scene) {
    GameObject& canvas = MenuCanvas(scene);
    auto& shop = canvas.AddComponent<ShopGameController>();
    Ref<ShopGameController> controller = shop.ref<ShopGameController>();

    Text& heading = Label(scene, canvas, "Heading", {0, 720}, {1000, 160}, 96);
    heading.text = GameTexts::STRING_SHOP();
    heading.bold = true;
    heading.color = kRecordColor;

    Text& points = Label(scene, canvas, "PointsLeft", {0, 540}, {1000, 110}, 64);
    points.color = kCaptionColor;
    shop.PointsLeft = points.ref<Text>();
    GameObject& heart = scene.CreateObject("LivesHeart", &canvas);
    Place(heart, {-70, 390}, {110, 110});
    auto& heartLook = heart.AddComponent<Image>();
    heartLook.icon = "heart";
    heartLook.color = {0.95f, 0.25f, 0.40f, 1};
    Text& lives = Label(scene, canvas, "CurrentLives", {70, 390}, {200, 110}, 72, TextAlign::Left);
    lives.bold = true;
    shop.CurrentLives = lives.ref<Text>();

    const auto lifeButton = [&](int index, float y) {
        // Names count from 1 while the index counts from 0: index 0 makes PointLifeButton1 but
        // calls PointLifeBuy(0).
        const std::string name = "PointLifeButton" + std::to_string(index + 1);
        Text* caption = nullptr;
        Button& button = CaptionButton(scene, canvas, name, name + "Caption", {0, y}, {820, 170}, &caption);
        // The caption on the left, the cost on the right: caption first, cost second in scene order.
        auto& captionRect = *caption->GetComponent<RectTransform>();
        caption->alignment = TextAlign::Left;
        GameObject& heartIcon = scene.CreateObject(name + "Heart", &button.gameObject());
        Place(heartIcon, {-340, 0}, {80, 80});
        auto& icon = heartIcon.AddComponent<Image>();
        icon.icon = "heart";
        icon.color = {0.95f, 0.25f, 0.40f, 1};
        // CaptionButton made the label 780 by 150 in the middle. Narrowed to 440 and moved by -40,
        // it starts at -260, clear of the heart, which ends at -300.
        captionRect.anchoredPosition = {-40, 0};
        captionRect.sizeDelta = {440, 150};
        Text& cost = Label(scene, button.gameObject(), name + "Cost", {270, 0}, {220, 150}, 64, TextAlign::Right);
        cost.color = kRecordColor;
        cost.bold = true;
        // The index is copied into the listener, so each button keeps its own number after
        // lifeButton returns.
        button.AddListener([controller, index] {
            if (ShopGameController* c = controller.get()) c->PointLifeBuy(index);
        });
        // Hands over the whole button object, through which its child labels can be reached,
        // rather than the Button component.
        return button.gameObject().ref();
    };
    // The buttons are 210 apart and 170 high, so 40 stays free between them; the last ends at
    // -345, above the notice that starts at -365.
    shop.PointLifeButton1 = lifeButton(0, 160);
    shop.PointLifeButton2 = lifeButton(1, -50);
    shop.PointLifeButton3 = lifeButton(2, -260);
    // Says why a life the best score has not reached stays locked.
    Text& shortText = Label(scene, canvas, "ShortText", {0, -420}, {1000, 110}, 58);
    shortText.bold = true;
    shop.ShortText = shortText.ref<Text>();

    Button& back = IconButton(scene, canvas, "BackButton", "back", {0, -640}, {260, 170});
    back.AddListener([controller] {
        if (ShopGameController* c = controller.get()) c->GoToMenu();
    });
}

}  // namespace twinfall

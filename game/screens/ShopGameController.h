#pragma once
// The shop "Shop": up to three extra lives unlocked with points. The best score is the balance and
// nothing is spent; an unlocked life is stored for good and every later run starts with it.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace twinfall {

class ShopGameController : public engine::ComponentOf<ShopGameController> {
public:
    /// The tint of the points label, and the colour of the line that says why, when the best score
    /// is short of a life's cost: a red that reads well on the dark screen.
    static constexpr engine::Color kShortTint{1.0f, 0.47f, 0.47f, 1.0f};
    /// A life the best score can unlock: its button in gold, its caption and cost dark on it.
    static constexpr engine::Color kWithinReachFace{1.0f, 0.80f, 0.30f, 1.0f};
    static constexpr engine::Color kWithinReachText{0.22f, 0.10f, 0.30f, 1.0f};

    /// The point-life buttons: each holds two labels, the caption first and the cost second.
    engine::Ref<engine::GameObject> PointLifeButton1;
    engine::Ref<engine::GameObject> PointLifeButton2;
    engine::Ref<engine::GameObject> PointLifeButton3;
    /// The points available.
    engine::Ref<engine::Text> PointsLeft;
    /// The number of lives a run starts with.
    engine::Ref<engine::Text> CurrentLives;
    /// Says why a life could not be unlocked; empty until then.
    engine::Ref<engine::Text> ShortText;

    /// Portrait, the buttons' captions and costs, then CheckProducts.
    void Start() override;
    /// The back key (Escape, a gamepad's B) returns to the menu.
    void Update() override;
    /// 0, 1 and 2 try to unlock the first, second and third point life; any other value does nothing.
    void PointLifeBuy(int32_t buyButton);
    /// Loads "StartGameUI".
    void GoToMenu();

private:
    /// Hides the buttons of unlocked lives, marks the ones the best score can unlock, and shows the
    /// points and the lives a run starts with.
    void CheckProducts();
    /// Unlocks the life stored under `lifeName` when the best score reaches `costLife`; otherwise tints
    /// the points label and says how many points are missing.
    void PointsTryBuyLife(const engine::Ref<engine::GameObject>& button, int32_t costLife, std::string_view lifeName);

    int32_t _currentLives = 0;
};

}  // namespace twinfall

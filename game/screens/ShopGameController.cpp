#include "screens/ShopGameController.h"

#include <array>
#include <utility>
#include <vector>

#include "core/AppSettings.h"
#include "core/Format.h"
#include "core/Names.h"
#include "core/PlayerSettings.h"
#include "engine/Application.h"
#include "engine/KeyValueStore.h"
#include "engine/Scene.h"
#include "texts/GameTexts.h"

namespace twinfall {

namespace {

/// The labels of `o` in scene order: the object itself first, then its children depth first.
void CollectLabels(engine::GameObject& o, std::vector<engine::Text*>& out) {
    for (engine::Text* t : o.GetComponents<engine::Text>()) out.push_back(t);
    for (engine::Transform* child : o.transform().children()) CollectLabels(child->gameObject(), out);
}

}  // namespace

void ShopGameController::Start() {
    // 1. Portrait only.
    if (engine::Application* app = services().app) app->SetOrientation(engine::ScreenOrientation::Portrait);
    // 2. Each point life's button: its caption and its cost.
    const std::array<std::pair<engine::Ref<engine::GameObject>, int32_t>, 3> buttons = {{
        {PointLifeButton1, AppSettings::Life1Cost},
        {PointLifeButton2, AppSettings::Life2Cost},
        {PointLifeButton3, AppSettings::Life3Cost},
    }};
    for (const auto& [button, cost] : buttons) {
        engine::GameObject* o = button.get();
        if (!o) continue;
        std::vector<engine::Text*> labels;
        CollectLabels(*o, labels);
        if (labels.size() >= 2) labels[1]->text = std::to_string(cost);
        if (!labels.empty()) labels[0]->text = GameTexts::STRING_1_LIVE();
    }
    // 3. Which lives are bought, which the best score unlocks, and the count.
    CheckProducts();
}

void ShopGameController::CheckProducts() {
    engine::KeyValueStore* store = services().store;
    auto stored = [store](std::string_view key) { return store ? store->GetInt(key, 0) : 0; };
    // 1. The lives a run starts with: three, and the process's own.
    int32_t count = AppSettings::Lives + 3;
    // 2. Only the value 1 unlocks a life. A locked life the best score has reached shows in gold.
    struct Life {
        engine::Ref<engine::GameObject> button;
        std::string_view key;
        int32_t cost;
    };
    const std::array<Life, 3> lives = {{
        {PointLifeButton1, StoredKey::PointLife1, AppSettings::Life1Cost},
        {PointLifeButton2, StoredKey::PointLife2, AppSettings::Life2Cost},
        {PointLifeButton3, StoredKey::PointLife3, AppSettings::Life3Cost},
    }};
    const int32_t best = stored(StoredKey::BestScore);
    for (const Life& life : lives) {
        engine::GameObject* o = life.button.get();
        if (stored(life.key) != 1) {
            if (o && best >= life.cost) {
                if (auto* face = o->GetComponent<engine::Image>()) face->color = kWithinReachFace;
                std::vector<engine::Text*> labels;
                CollectLabels(*o, labels);
                for (engine::Text* t : labels) t->color = kWithinReachText;
            }
            continue;
        }
        if (o) o->SetActive(false);
        count += 1;
    }
    // 3. The best score, the points the player has to spend.
    if (engine::Text* points = PointsLeft.get()) {
        points->text = Format("{0} {1}", {GameTexts::STRING_POINTS_LEFT(), std::to_string(stored(StoredKey::BestScore))});
    }
    // 4. The count beside the heart.
    _currentLives = count;
    if (engine::Text* label = CurrentLives.get()) label->text = Format("x{0}", {std::to_string(count)});
}

void ShopGameController::PointLifeBuy(int32_t buyButton) {
    switch (buyButton) {
        case 0: PointsTryBuyLife(PointLifeButton1, AppSettings::Life1Cost, StoredKey::PointLife1); break;
        case 1: PointsTryBuyLife(PointLifeButton2, AppSettings::Life2Cost, StoredKey::PointLife2); break;
        case 2: PointsTryBuyLife(PointLifeButton3, AppSettings::Life3Cost, StoredKey::PointLife3); break;
        default: break;
    }
}

void ShopGameController::PointsTryBuyLife(const engine::Ref<engine::GameObject>& button, int32_t costLife,
                                          std::string_view lifeName) {
    engine::KeyValueStore* store = services().store;
    // 1. Nothing is spent: the best score is only compared.
    if (store && store->GetInt(StoredKey::BestScore, 0) >= costLife) {
        store->SetInt(lifeName, 1);
        if (engine::GameObject* o = button.get()) o->SetActive(false);
        CheckProducts();
        return;
    }
    // 2. Short of the cost: say so, and by how much.
    if (engine::Text* points = PointsLeft.get()) points->color = kShortTint;
    if (engine::Text* why = ShortText.get()) {
        const int32_t best = store ? store->GetInt(StoredKey::BestScore, 0) : 0;
        why->text = Format(GameTexts::STRING_POINTS_SHORT(), {std::to_string(static_cast<int64_t>(costLife) - best)});
        why->color = kShortTint;
    }
}

void ShopGameController::Update() {
    if (services().input.backPressed()) GoToMenu();
}

void ShopGameController::GoToMenu() { scene().LoadScene(SceneName::StartGameUI); }

}  // namespace twinfall

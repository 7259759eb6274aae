// libFuzzer target of the level texts as a run takes them: the input is a catalogue of texts, one
// per line; each is read as the level-list builder reads it (a text that cannot be played is left
// out), and every level that is accepted is built by the spawner in a live game scene and put
// through a physics step, where a number the builder cannot use would trip the physics or the
// sanitizers. Built with TWINFALL_FUZZ (scripts/fuzz.sh).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/AppSettings.h"
#include "core/Names.h"
#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "player/PlayerDestroy.h"
#include "scenes/Scenes.h"
#include "world/Mover.h"

namespace {

using twinfall::GameController;
namespace SceneName = twinfall::SceneName;
namespace Tag = twinfall::Tag;

/// One game scene for the whole session, standing still except for what each input builds.
struct Field {
    engine::HeadlessRunner runner;
    GameController* controller = nullptr;

    Field() {
        engine::Log::SetConsole(false);
        twinfall::AppSettings::ResetForTests();
        twinfall::RegisterGameScenes(runner.engine());
        runner.Load(SceneName::GameScene);
        runner.Frame();
        for (const auto& o : runner.scene().objects()) {
            if (auto* gc = o->GetComponent<GameController>()) controller = gc;
            // The figures feel nothing: blocks built here must not end the run.
            if (auto* contacts = o->GetComponent<twinfall::PlayerDestroy>()) contacts->setEnabled(false);
        }
        // No waves of its own and no points: only the input's levels are built.
        controller->StopAllCoroutines();
    }

    void Clear() {
        for (const auto& o : runner.scene().objects()) {
            if (o->isTemplate() || o->isDestroyed() || o->CompareTag(Tag::BgPlatform)) continue;
            if (o->GetComponent<twinfall::Mover>()) runner.scene().Destroy(*o);
        }
    }
};

Field& TheField() {
    static Field* field = new Field;  // kept to the end of the process, as the game keeps its scene
    return *field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Field& field = TheField();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<twinfall::LevelBlocks> accepted;
    size_t start = 0;
    for (int texts = 0; start <= input.size() && texts < 8; ++texts) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        try {
            for (auto& level : GameController::ReadLevelText(input.substr(start, end - start))) {
                accepted.push_back(std::move(level));
            }
        } catch (const std::exception&) {
            // Left out, as the builder leaves out a malformed text.
        }
        start = end + 1;
    }
    if (accepted.empty()) return 0;
    const float spawnCoef = field.controller->SpawnPosition.x / 100.0f;
    for (const auto& level : accepted) field.controller->SpawnLevel(level, spawnCoef);
    field.runner.Frame();  // a physics step with every block built
    field.Clear();
    field.runner.Frame();  // and their destruction
    return 0;
}

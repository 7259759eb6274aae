/*
 * Displays boards handed over by a leaderboard provider. Start installs the object as the
 * presenter, Update runs posted work and handles the back key, and Present fills the reusable row
 * objects before showing the panel. The panel's active state is the only record of being open.
 * Present also stores run ids by row index, which TapRow later uses to fetch a run or close the
 * view.
 */
#include "screens/LeaderboardOverlay.h"

#include <array>
#include <string>

#include "engine/Scene.h"
#include "texts/GameTexts.h"
#include "texts/LanguageEntry.h"

namespace twinfall {

namespace {

/// The view is the provider's, not one of the game's screens, so it carries its own few words.
constexpr std::array<const char*, kLanguageEntryCount> kEmptyBoard = {
    "No scores yet",               // English
    "Aucun score pour l'instant",  // French
    "Noch keine Punktzahlen",      // German
    "Aún no hay puntuaciones",     // Spanish
    "Ainda não há pontuações",     // Portuguese
    "Пока нет результатов",        // Russian
    "Henüz puan yok",              // Turkish
    "まだスコアがありません",      // Japanese
    "아직 점수가 없습니다",        // Korean
    "尚無分數",                    // Chinese
    "暂无分数",                    // ChineseSimplified
    "尚無分數",                    // ChineseTraditional
};

// Depth first, an object's own texts before its children's. This order decides which label
// receives rank, player, score and date.
void LabelsOf(engine::GameObject& o, std::vector<engine::Text*>& out) {
    for (engine::Text* t : o.GetComponents<engine::Text>()) out.push_back(t);
    for (engine::Transform* child : o.transform().children()) LabelsOf(child->gameObject(), out);
}

}  // namespace

// A copy takes over the scene references only: its run ids start empty, its back-key frame at -1,
// and its presenter base is default-built.
LeaderboardOverlay::LeaderboardOverlay(const LeaderboardOverlay& other)
    : ComponentOf(other), LeaderboardPresenter(), Panel(other.Panel), Title(other.Title), EmptyText(other.EmptyText),
      Rows(other.Rows) {}

LeaderboardOverlay::~LeaderboardOverlay() { LeaderboardPresenter::Uninstall(this); }

// The table must keep the order IndexOf gives; an omitted last entry would be a null pointer,
// which std::string cannot take.
std::string LeaderboardOverlay::EmptyBoardText() { return kEmptyBoard[IndexOf(GameTexts::CurrentLanguage())]; }

void LeaderboardOverlay::Start() {
    LeaderboardPresenter::Install(this);
    Close();
}

void LeaderboardOverlay::TapRow(size_t index) {
    // A fetch that returns true leaves the view open here; false, or an index past the board,
    // closes it.
    if (index < _runIds.size() && LeaderboardPresenter::FetchRun(_runIds[index])) return;
    Close();
}

void LeaderboardOverlay::OnDestroy() { LeaderboardPresenter::Uninstall(this); }

void LeaderboardOverlay::Update() {
    LeaderboardPresenter::RunPosted();
    if (isOpen() && services().input.backPressed()) {
        Close();
        // A frame number expires by itself: after closing in frame 120, tookBack holds for the
        // rest of 120 and is false in 121.
        _closedByBackAt = services().time.frameCount();
    }
}

bool LeaderboardOverlay::tookBack() const {
    return isOpen() || _closedByBackAt == services().time.frameCount();
}

bool LeaderboardOverlay::isOpen() const {
    const engine::GameObject* panel = Panel.get();
    return panel && panel->activeSelf();
}

void LeaderboardOverlay::Close() {
    if (engine::GameObject* panel = Panel.get()) panel->SetActive(false);
}

void LeaderboardOverlay::Present(const Board& board) {
    if (engine::Text* title = Title.get()) title->text = GameTexts::STRING_BESTSCORE();
    if (engine::Text* empty = EmptyText.get()) {
        empty->text = EmptyBoardText();
        empty->setEnabled(board.rows.empty());
    }
    // Replaced on every call, so a tap cannot reach a run of the previous board.
    _runIds.clear();
    for (const Row& entry : board.rows) _runIds.push_back(entry.runId);
    for (size_t i = 0; i < Rows.size(); ++i) {
        engine::GameObject* row = Rows[i].get();
        if (!row) continue;
        // With ten row objects and three entries, rows 0 to 2 are filled and 3 to 9 hidden.
        if (i >= board.rows.size()) {
            row->SetActive(false);
            continue;
        }
        const Row& entry = board.rows[i];
        row->SetActive(true);
        // A row with a run on an online board takes taps of its own: they fetch the run.
        if (entry.runId > 0 && !row->GetComponent<engine::Button>()) {
            // The listener keeps the row index, not the run id, so the button added once serves
            // later boards too. The reference is tested in case the overlay is gone by then.
            engine::Ref<LeaderboardOverlay> self = ref<LeaderboardOverlay>();
            row->AddComponent<engine::Button>().AddListener([self, i] {
                if (self) self->TapRow(i);
            });
        }
        if (auto* background = row->GetComponent<engine::Image>()) {
            background->color = entry.isPlayersBest ? kBestRowColor : kRowColor;
        }
        std::vector<engine::Text*> labels;
        LabelsOf(*row, labels);
        const std::string texts[4] = {std::to_string(entry.rank), entry.playerName, std::to_string(entry.score),
                                      entry.date};
        for (size_t k = 0; k < labels.size() && k < 4; ++k) {
            labels[k]->text = texts[k];
            // Colour and weight are set in both cases because the row may still carry the
            // highlight of an earlier board.
            labels[k]->color = entry.isPlayersBest ? kBestTextColor : kTextColor;
            labels[k]->bold = entry.isPlayersBest;
        }
    }
    if (engine::GameObject* panel = Panel.get()) panel->SetActive(true);
}

}  // namespace twinfall

#pragma once
// The leaderboard view of a provider that has no user interface of its own, an opaque page over the
// screen that asked for it: the ten best players, each once with their best score and its date,
// the player's own row highlighted. On an online board a tap on a row fetches that row's run
// (LeaderboardPresenter::FetchRun); a tap anywhere else, Escape or the back key closes it. While
// its scene is loaded it is the installed leaderboard presenter, and it runs the work providers
// post to the main thread.

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/UI.h"
#include "online/LeaderboardPresenter.h"

namespace twinfall {

class LeaderboardOverlay : public engine::ComponentOf<LeaderboardOverlay>, public LeaderboardPresenter {
public:
    static constexpr engine::Color kRowColor{0.16f, 0.13f, 0.32f, 0.85f};
    static constexpr engine::Color kBestRowColor{0.55f, 0.42f, 0.12f, 0.95f};
    static constexpr engine::Color kTextColor{0.93f, 0.92f, 1.0f, 1.0f};
    static constexpr engine::Color kBestTextColor{1.0f, 0.90f, 0.45f, 1.0f};

    /// The whole overlay; hidden until a board is presented.
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::Text> Title;
    /// Shown instead of the rows when the board is empty.
    engine::Ref<engine::Text> EmptyText;
    /// Ten rows, best first. Each row object carries the image that highlights it and four labels in
    /// scene order: rank, player, score, date.
    std::vector<engine::Ref<engine::GameObject>> Rows;

    LeaderboardOverlay() = default;
    LeaderboardOverlay(const LeaderboardOverlay& other);
    ~LeaderboardOverlay() override;

    /// Becomes the installed presenter and hides the panel.
    void Start() override;
    /// Runs what providers posted; Escape or the back key closes the open overlay.
    void Update() override;
    void OnDestroy() override;

    /// Fills the rows from `board` and shows the overlay; rows with a run become tappable.
    void Present(const Board& board) override;
    /// Hides the overlay.
    void Close();
    bool isOpen() const;
    /// The back key of this frame is the view's: it is open, or it closed on it this frame.
    bool tookBack() const;
    /// A tap on row `index` (0 is the first): fetches its run when it has one, else closes.
    void TapRow(size_t index);

    /// The overlay's own words for an empty board, in the current language.
    static std::string EmptyBoardText();

private:
    long _closedByBackAt = -1;
    /// The run of each row shown; 0 where there is none.
    std::vector<int64_t> _runIds;
};

}  // namespace twinfall

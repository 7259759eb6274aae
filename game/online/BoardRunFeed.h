#pragma once
// Hands every run that ends to the board provider: follows the scenes with a recorder of its own
// (kept in memory), or watches the one the program already records with.

#include <memory>

#include "replay/RunReplay.h"

namespace twinfall {

class BoardGameService;

class BoardRunFeed {
public:
    /// `recorder`: the program's own recorder, or nullptr for one of the feed's.
    BoardRunFeed(BoardGameService& service, const RunRecorder* recorder, uint64_t firstSeed);
    /// Before every frame, with the scene that plays it (after the program's recorder followed it).
    void Follow(engine::Scene& scene);
    /// The program stops: the run under way ends and is offered. Call while its scene exists.
    void Finish();

private:
    void OfferNew();

    BoardGameService& service_;
    std::unique_ptr<RunRecorder> own_;
    const RunRecorder* recorder_;
    int offered_ = 0;
};

}  // namespace twinfall

/*
 * Notices a newly ended run by comparing the recorder's written() count with the one last seen, at
 * every Follow and at Finish.
 */
#include "online/BoardRunFeed.h"

#include "online/BoardGameService.h"

namespace twinfall {

BoardRunFeed::BoardRunFeed(BoardGameService& service, const RunRecorder* recorder, uint64_t firstSeed)
    : service_(service),
      own_(recorder ? nullptr : std::make_unique<RunRecorder>("", TWINFALL_VERSION, firstSeed)),
      recorder_(recorder ? recorder : own_.get()) {}

void BoardRunFeed::Follow(engine::Scene& scene) {
    if (own_) own_->Follow(scene);
    OfferNew();
}

void BoardRunFeed::Finish() {
    if (own_) own_->Finish();
    OfferNew();
}

void BoardRunFeed::OfferNew() {
    if (recorder_->written() == offered_) return;
    offered_ = recorder_->written();
    if (recorder_->last()) service_.OfferRun(*recorder_->last());
}

}  // namespace twinfall

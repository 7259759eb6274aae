/*
 * Passes each call on to the FrameDrawer it owns, which does the drawing and keeps the settings
 * and statistics.
 */
#include "RenderSystem.h"

#include "FrameDrawer.h"
#include "engine/Platform.h"

namespace engine {

RenderSystem::RenderSystem(SDL_Renderer* renderer, TextRenderer& text)
    : drawer_(std::make_unique<FrameDrawer>(renderer, text)) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::Draw(const Scene* scene, int width, int height) { drawer_->Draw(scene, width, height); }

void RenderSystem::SetAntialias(bool on) { drawer_->antialias = on; }

void RenderSystem::ReleaseTextures() { drawer_->ReleaseTextures(); }

// Without threads this stays true whatever `on` says, as there is no second thread to paint on.
void RenderSystem::PaintAheadBetweenFrames(bool on) { drawer_->aheadBetweenFrames = on || !platform::kHasThreads; }

void RenderSystem::SetTargetSurface(SDL_Surface* surface) { drawer_->targetSurface = surface; }

const RenderStats& RenderSystem::stats() const { return drawer_->stats(); }

}  // namespace engine

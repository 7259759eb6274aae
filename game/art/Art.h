#pragma once
// Hands the game's textures and sounds to the platform. Call once, after the back end exists and
// before the first scene loads, with the services the scenes will run on.

namespace engine {
class Services;
class TextureLibrary;
}  // namespace engine

namespace twinfall {

/// Adds every texture to `services.textures` (pointing it at the game's own library when the back
/// end set none) and every synthesised sound to `services.audio`, when there is one.
void RegisterArt(engine::Services& services);

/// The game's texture library, made on first use and kept for the process.
engine::TextureLibrary& ArtTextures();

}  // namespace twinfall

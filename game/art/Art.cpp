#include "art/Art.h"

#include "art/SoundSynth.h"
#include "art/TexturePainter.h"
#include "engine/Services.h"
#include "engine/TextureLibrary.h"

namespace twinfall {

engine::TextureLibrary& ArtTextures() {
    static engine::TextureLibrary* library = [] {
        auto* made = new engine::TextureLibrary();  // kept for the process: scenes may outlive main's locals
        TexturePainter::AddAll(*made);
        return made;
    }();
    return *library;
}

void RegisterArt(engine::Services& services) {
    if (!services.textures) {
        services.textures = &ArtTextures();
    } else {
        TexturePainter::AddAll(*services.textures);
    }
    if (services.audio) {
        for (const engine::AudioClip& clip : SoundSynth::All()) services.audio->AddClip(clip);
    }
}

}  // namespace twinfall

#include "art/Art.h"

#include "art/SoundSynth.h"
#include "art/TexturePainter.h"
#include "engine/Platform.h"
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
    // The sounds, the music above all, take longest to make: they are made on a second thread
    // (where there are threads), and the audio device takes them when it first needs them, so
    // the first frame does not wait for them.
    if (services.audio) services.audio->AddClipsLater(engine::platform::Background(&SoundSynth::All));
    if (!services.textures) {
        services.textures = &ArtTextures();
    } else {
        TexturePainter::AddAll(*services.textures);
    }
}

}  // namespace twinfall

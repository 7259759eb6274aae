#include "art/Art.h"

#include <future>
#include <vector>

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
    // while this one paints the textures (where there are threads), and handed to the audio
    // device here.
    std::future<std::vector<engine::AudioClip>> sounds;
    if (services.audio) sounds = engine::platform::Background(&SoundSynth::All);
    if (!services.textures) {
        services.textures = &ArtTextures();
    } else {
        TexturePainter::AddAll(*services.textures);
    }
    if (services.audio) {
        for (const engine::AudioClip& clip : sounds.get()) services.audio->AddClip(clip);
    }
}

}  // namespace twinfall

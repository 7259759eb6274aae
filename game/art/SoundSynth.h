#pragma once
// The game's sounds, synthesised at start-up: a jump blip, the burst of a gem, the life pick-up,
// the game-over sting and a looping music track. Each clip is normalised to its own peak, so the
// mix stays comfortable with the sources' volumes set in the scene.

#include <string>
#include <vector>

#include "engine/Audio.h"

namespace twinfall {

class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;
    /// The music is made at half the rate: soft instruments lose nothing, start-up halves.
    static constexpr int kMusicRate = 22050;

    /// A short rising blip, 0.11 s.
    static engine::AudioClip Jump();
    /// A bright sparkle over a soft pop, 0.35 s.
    static engine::AudioClip Burst();
    /// A rising four-note arpeggio, 0.5 s.
    static engine::AudioClip Life();
    /// A falling minor phrase ending on a low chord, 1.6 s.
    static engine::AudioClip GameOver();
    /// A short low thud: a life lost on impact.
    static engine::AudioClip Hit();
    /// Eight bars in A minor at 112 beats a minute that loop without a seam, about 17 s.
    static engine::AudioClip Music();

    /// Every clip above, named as the scenes name them: "jump", "burst", "life", "gameover", "hit",
    /// "music".
    static std::vector<engine::AudioClip> All();
    /// Largest absolute sample.
    static float Peak(const engine::AudioClip& clip);
};

}  // namespace twinfall

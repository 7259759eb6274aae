#pragma once
// The player's stored preferences, and the complete table of keys the game keeps in the store.
// Every key holds an integer; an absent key reads 0, and every write reaches the store at once.

#include <cstdint>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace twinfall {

/// Every key of the persistent store.
namespace StoredKey {
/// Best score ever reached; also the balance the shop tests against the point-life costs.
inline constexpr std::string_view BestScore = "best_score";
/// Best level ever reached.
inline constexpr std::string_view BestLevel = "best_level";
inline constexpr std::string_view Sound = "sound_enable";
inline constexpr std::string_view Music = "music_enable";
inline constexpr std::string_view Vibration = "vibration_enable";
inline constexpr std::string_view AdditionalLevels = "additional_levels";
inline constexpr std::string_view StandartLevels = "standart_levels";
/// 1: that point life is unlocked (any other value: locked).
inline constexpr std::string_view PointLife1 = "point_life_1";
inline constexpr std::string_view PointLife2 = "point_life_2";
inline constexpr std::string_view PointLife3 = "point_life_3";
/// Number of processes in which the main menu has appeared.
inline constexpr std::string_view AppLaunch = "app_launch";
/// Non-zero: the rating prompt is never shown again.
inline constexpr std::string_view IsCloseRatingMenu = "is_close_rating_menu";
/// 1 once the first run's hint has been shown; it is shown once.
inline constexpr std::string_view FirstRunHintShown = "first_run_hint_shown";
/// Greater than 0: the recovery period shows as a slow pulse instead of blinking.
inline constexpr std::string_view ReducedFlashing = "reduced_flashing";
}  // namespace StoredKey

/// A handle on the stored preferences; it keeps no values of its own. Readers treat a value
/// greater than 0 as on; the settings screen writes 1 and 0.
class PlayerSettings {
public:
    /// `store` may be null: every preference then reads 0 and writes are dropped.
    explicit PlayerSettings(engine::KeyValueStore* store = nullptr) : store_(store) {}

    /// Sound effects are played.
    int32_t Sound() const { return Get(StoredKey::Sound); }
    void SetSound(int32_t value) { Set(StoredKey::Sound, value); }
    /// Background music is played.
    int32_t Music() const { return Get(StoredKey::Music); }
    void SetMusic(int32_t value) { Set(StoredKey::Music, value); }
    /// The device vibrates on each player jump.
    int32_t Vibration() const { return Get(StoredKey::Vibration); }
    void SetVibration(int32_t value) { Set(StoredKey::Vibration, value); }
    /// The additional catalogue joins the run's levels.
    int32_t AdditionalLevels() const { return Get(StoredKey::AdditionalLevels); }
    void SetAdditionalLevels(int32_t value) { Set(StoredKey::AdditionalLevels, value); }
    /// The standard catalogue joins the run's levels.
    int32_t StandartLevels() const { return Get(StoredKey::StandartLevels); }
    void SetStandartLevels(int32_t value) { Set(StoredKey::StandartLevels, value); }
    /// The recovery period is shown as a slow pulse (at most two cycles a second) instead of
    /// five flashes a second; play is the same either way.
    int32_t ReducedFlashing() const { return Get(StoredKey::ReducedFlashing); }
    void SetReducedFlashing(int32_t value) { Set(StoredKey::ReducedFlashing, value); }

private:
    int32_t Get(std::string_view key) const;
    void Set(std::string_view key, int32_t value);
    engine::KeyValueStore* store_;
};

}  // namespace twinfall

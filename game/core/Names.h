#pragma once
// The game's names, each written once: the tags its objects carry, the scenes it registers and the
// block kinds of the level texts. The texts are the names themselves: the level texts carry the
// block kinds, and the web page, the scripts and the command line name scenes, so they never change.
//
// They are plain C strings because the engine takes names both as std::string (LoadScene, setTag)
// and as std::string_view (FindWithTag, CompareTag); compare them through either, never pointer to
// pointer.

namespace twinfall {

/// Tags of the objects on the field and of the run's own objects.
namespace Tag {
/// Walls (the square and triangle blocks): a figure that touches one loses a life.
inline constexpr const char* Grass = "Grass";
/// The plus area: deadly to the minus figure.
inline constexpr const char* PlusArea = "PlusArea";
/// The minus area: deadly to the plus figure.
inline constexpr const char* MinusArea = "MinusArea";
/// The colour-change block: it swaps the figures.
inline constexpr const char* ChangeColorPlatform = "ChangeColorPlatform";
/// Scoring blocks (the gems).
inline constexpr const char* Platform = "Platform";
/// The extra-life pick-up.
inline constexpr const char* Live = "Live";
/// Each of the two figures.
inline constexpr const char* Player = "Player";
/// The object that holds the run controller.
inline constexpr const char* GameController = "GameController";
/// The area that holds the spawn rows and the screen; whatever leaves it is gone.
inline constexpr const char* Boundary = "Boundary";
/// The strip at the bottom of the screen that watches a level's last block go by.
inline constexpr const char* CenterTrigger = "CenterTrigger";
/// The background's tiles.
inline constexpr const char* BgPlatform = "BgPlatform";
}  // namespace Tag

/// The scenes the game registers.
namespace SceneName {
inline constexpr const char* GameScene = "GameScene";
/// The main menu, the first scene of the application.
inline constexpr const char* StartGameUI = "StartGameUI";
inline constexpr const char* SettingsUI = "SettingsUI";
inline constexpr const char* Shop = "Shop";
inline constexpr const char* Info = "Info";
}  // namespace SceneName

/// The kinds of block a level text names in its "Type" field; each has a template of that name in
/// the game scene.
namespace BlockKind {
inline constexpr const char* Square = "Square";
inline constexpr const char* Plus = "Plus";
inline constexpr const char* Minus = "Minus";
inline constexpr const char* Triangle = "Triangle";
inline constexpr const char* GameEllipse = "GameEllipse";
inline constexpr const char* ChangeColor = "ChangeColor";
inline constexpr const char* Rhombus = "Rhombus";
/// The extra-life pick-up.
inline constexpr const char* Live = "Live";
}  // namespace BlockKind

}  // namespace twinfall

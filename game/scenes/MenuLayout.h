#pragma once
// The building blocks the menu scenes are laid out with: one rounded-button style, large type, and a
// night sky behind. Positions are canvas reference units from the centre of the parent, y up.

#include <string>

#include "engine/Math.h"
#include "engine/UI.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace twinfall {

class LeaderboardOverlay;

namespace MenuLayout {

inline constexpr engine::Color kButtonColor{0.20f, 0.16f, 0.38f, 0.95f};
inline constexpr engine::Color kPanelColor{0.10f, 0.08f, 0.24f, 0.97f};
inline constexpr engine::Color kCaptionColor{0.96f, 0.94f, 1.0f, 1.0f};
inline constexpr engine::Color kRecordColor{1.0f, 0.86f, 0.45f, 1.0f};
inline constexpr engine::Color kLeaderboardPage{0.05f, 0.04f, 0.13f, 1.0f};
inline constexpr float kCornerRadius = 40.0f;

/// The world camera and the night sky behind the canvas; returns the canvas object.
engine::GameObject& MenuCanvas(engine::Scene& scene);
/// Anchors `element` at the centre of its parent.
engine::RectTransform& Place(engine::GameObject& element, engine::Vector2 position, engine::Vector2 size);
engine::Text& Label(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                    engine::Vector2 position, engine::Vector2 size, float fontSize,
                    engine::TextAlign align = engine::TextAlign::Center);
/// A rounded button with a caption on the child label `captionName`.
engine::Button& CaptionButton(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                              const std::string& captionName, engine::Vector2 position, engine::Vector2 size,
                              engine::Text** caption = nullptr);
/// A rounded button showing the generated icon `icon`.
engine::Button& IconButton(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                           const std::string& icon, engine::Vector2 position, engine::Vector2 size);
/// A switch row: a rounded bar with a check box (its tick follows the state) and a label.
/// It starts on, without a notification.
engine::Toggle& Switch(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                       engine::Vector2 position, engine::Color labelColor);
/// A dimmed full-screen layer that takes every tap meant for what lies below it.
engine::GameObject& Shade(engine::Scene& scene, engine::GameObject& parent, const std::string& name, float alpha);
/// The leaderboard view of the local provider, hidden; made last so it lies over everything.
LeaderboardOverlay& AddLeaderboardOverlay(engine::Scene& scene, engine::GameObject& canvas);

}  // namespace MenuLayout

}  // namespace twinfall

#pragma once
// One look for every screen: rounded buttons with large bold captions, rounded cards on a dimmed
// shade, labels in large type. Gold marks the main choice of a screen and the records. Positions
// are canvas reference units (1080 x 1920) from the anchor in the parent, y up.

#include <string>

#include "engine/Math.h"
#include "engine/UI.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace twinfall::Style {

inline constexpr engine::Color kButton{0.25f, 0.19f, 0.48f, 0.96f};
inline constexpr engine::Color kAccentButton{1.0f, 0.80f, 0.30f, 1.0f};
inline constexpr engine::Color kCaption{0.97f, 0.95f, 1.0f, 1.0f};
inline constexpr engine::Color kAccentCaption{0.22f, 0.10f, 0.30f, 1.0f};
inline constexpr engine::Color kPanel{0.11f, 0.08f, 0.26f, 0.96f};
inline constexpr engine::Color kPanelEdge{0.45f, 0.36f, 0.80f, 0.9f};
inline constexpr engine::Color kShade{0.0f, 0.0f, 0.05f, 0.72f};
inline constexpr engine::Color kGold{1.0f, 0.86f, 0.45f, 1.0f};
inline constexpr engine::Color kHudBar{0.02f, 0.01f, 0.08f, 0.55f};

inline constexpr float kCornerRadius = 44.0f;
inline constexpr float kPanelRadius = 64.0f;
inline constexpr float kCaptionSize = 56.0f;
inline constexpr float kTitleSize = 110.0f;
inline constexpr float kBodySize = 62.0f;
inline constexpr engine::Vector2 kButtonSize{720, 150};
inline constexpr engine::Vector2 kCentre{0.5f, 0.5f};

/// Places `element` in its parent: its anchor point, its offset from it and its size.
engine::RectTransform& Place(engine::GameObject& element, engine::Vector2 anchor, engine::Vector2 position,
                             engine::Vector2 size);
/// A label in the caption colour.
engine::Text& Label(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                    engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, float fontSize,
                    engine::TextAlign align = engine::TextAlign::Center);
/// A rounded button with its bold caption on the child label `captionName`; `accent` makes it the
/// screen's gold main choice.
engine::Button& CaptionButton(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                              const std::string& captionName, engine::Vector2 anchor, engine::Vector2 position,
                              engine::Vector2 size = kButtonSize, bool accent = false,
                              engine::Text** caption = nullptr);
/// A rounded button showing the generated icon `icon` on its child `iconName`.
engine::Button& IconButton(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                           const std::string& iconName, const std::string& icon, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size);
/// A rounded card with a lighter rim: the ground of a panel's buttons and texts.
engine::GameObject& Card(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                         engine::Vector2 position, engine::Vector2 size);
/// A dimmed full-screen layer that takes every tap meant for what lies below it.
engine::GameObject& Shade(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                          float alpha = kShade.a);
/// A round badge (a disc of `diameter`) in `color`.
engine::Image& Disc(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                    engine::Vector2 position, float diameter, engine::Color color);
/// A switch row: a rounded bar with a check box (the toggle's graphic) and a label. It starts on,
/// without a notification.
engine::Toggle& Switch(engine::Scene& scene, engine::GameObject& parent, const std::string& name,
                       engine::Vector2 position, engine::Color labelColor, engine::Text** label = nullptr);

}  // namespace twinfall::Style

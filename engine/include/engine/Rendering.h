#pragma once
// What is drawn, as plain data on components; a back end draws it. World objects are seen by
// the scene's Camera (orthographic); objects on the background layer by its parallax camera.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class Shape {
    Circle,    ///< unit-diameter circle, scaled by the transform
    Ellipse,   ///< unit circle stretched by the transform's x and y scale
    Box,       ///< unit square centred on the object
    Outline,   ///< the control points of the object's Outline component
    Polygon,   ///< `points` in local units
    Quad,      ///< textured unit square, `material.texture` repeated with its offset
    Mesh3D,    ///< a small 3D mesh named by `mesh`, turned by the object's 3D rotation
};

struct Material {
    Color color{1, 1, 1, 1};
    /// Second colour of a vertical gradient (bottom = color, top = color2) when `gradient`.
    Color color2{1, 1, 1, 1};
    bool gradient = false;
    /// Name of a texture that the back end generates; empty for a flat colour.
    std::string texture;
    /// Main texture offset in texture units; the texture repeats.
    Vector2 mainTextureOffset{};
};

class Renderer : public ComponentOf<Renderer> {
public:
    Shape shape = Shape::Box;
    Material material;
    /// Local-unit points for Shape::Polygon.
    std::vector<Vector2> points;
    std::string mesh;
    /// Draw order: lower first. Background layers are negative.
    int sortingOrder = 0;
    /// Drawn by the background (parallax) camera instead of the world camera.
    bool background = false;
};

/// Plays a named effect; reports the length of the state that is playing.
class Animator : public ComponentOf<Animator> {
public:
    struct State {
        std::string name;
        float length = 1.0f;
    };
    std::vector<State> states;
    std::string current;
    /// Seconds since the current state began (scaled time).
    float stateTime = 0.0f;

    void Play(const std::string& state);
    /// Length in seconds of the state playing on layer 0; 0 with no state.
    float GetCurrentStateLength() const;
    /// The first state plays unless another was chosen, from the moment the animator is attached.
    void Awake() override;
    void Update() override;
};

/// An orthographic camera: the rectangle of world units it frames.
class Camera : public ComponentOf<Camera> {
public:
    /// Half the framed height in world units.
    float orthographicSize = 8.9f;
    /// Parallax factor for the background camera (1: moves with the world camera).
    float parallax = 1.0f;
    bool isBackground = false;
    Color clearColor{0.02f, 0.02f, 0.08f, 1};
};

}  // namespace engine

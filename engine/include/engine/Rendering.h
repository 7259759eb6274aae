#pragma once
// What is drawn, as plain data on components; a back end draws it. World objects are seen by
// the scene's Camera (orthographic); objects on the background layer by its parallax camera.
//
// Every shape is one unit across before the object's scale: a circle or ellipse has a diameter of
// 1, a box or quad a side of 1, so the same scale gives the same size for every shape. Outline
// and polygon points are in local units.
//
// Textures. A material's texture is looked up first among the textures the game handed over
// (Services::textures, see TextureLibrary.h), then among the back end's own patterns. It is laid
// in the shape's own axes from the top-left corner of the shape's bounds, image rows running down
// the shape, `mainTextureScale` copies to a local unit (on a unit box or quad: copies across it),
// moved by `mainTextureOffset` and repeated. A circle or ellipse shows its texture once, through
// the disc. Texture pixels are tinted by the material colour (or gradient).
//
// The canvas (UI.h) is drawn over the world. A UI Image with an icon draws only the icon, in the
// image's colour (no fill behind it). An Image on an object whose Button is not interactable is
// drawn greyed (x0.78) at half alpha; the Image of a button or toggle that the pointer holds down
// is drawn darker (x0.8), so a press shows before it is let go.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class Shape {
    Circle,    ///< circle of diameter 1, scaled by the transform
    Ellipse,   ///< circle of diameter 1 stretched by the transform's x and y scale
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
    /// Name of a texture (the game's, else the back end's own); empty for a flat colour.
    std::string texture;
    /// Main texture offset in texture units (1: one whole copy); the texture repeats.
    Vector2 mainTextureOffset{};
    /// Tiling: copies of the texture to one local unit of the shape, across and up.
    Vector2 mainTextureScale{1, 1};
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
    /// Drawn with its alpha times that of the first renderer of its parent object, so a part of a
    /// figure (a halo, horns) fades and flashes with it.
    bool inheritAlpha = false;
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

/// An orthographic camera: it frames orthographicSize world units above and below its position and
/// as many across as the 9:16 picture allows.
class Camera : public ComponentOf<Camera> {
public:
    /// Half the framed height in world units.
    float orthographicSize = 8.9f;
    /// For the background camera: its centre is its own position + parallax x (world camera
    /// position - its own position), so 0 keeps it still and 1 moves it with the world camera.
    float parallax = 1.0f;
    bool isBackground = false;
    Color clearColor{0.02f, 0.02f, 0.08f, 1};
};

}  // namespace engine

#pragma once
// The small 3D meshes a Renderer can name, made from code and kept for the process.

#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct Mesh {
    struct Face {
        int a, b, c;
        /// Outward unit normal in mesh units.
        Vector3 normal;
    };
    /// Mesh units: the mesh fits the unit cube centred on the origin.
    std::vector<Vector3> vertices;
    std::vector<Face> faces;
};

class MeshLibrary {
public:
    /// "heart" (a heart outline given depth) or "cube"; nullptr for any other name.
    static const Mesh* Find(std::string_view name);

private:
    static Mesh MakeHeart();
    static Mesh MakeCube();
};

}  // namespace engine

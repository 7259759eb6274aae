/*
 * Makes the heart and cube meshes from code, with corners shared between faces and one flat normal
 * for each triangle. The first Find builds both, whatever name it is given, and the pointers it
 * returns stay valid for the process. AddFace derives the normal from the order of the three
 * corners, so a face wound the wrong way would also point inwards.
 */
#include "MeshLibrary.h"

#include <cmath>

#include "IconShapes.h"
#include "PolygonTriangulator.h"

namespace engine {

namespace {

Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vector3 Normalised(Vector3 v) {
    // A triangle without area has a zero normal, which is returned as it is instead of being
    // divided by zero.
    const float m = v.magnitude();
    return m > 0 ? v * (1.0f / m) : v;
}

void AddFace(Mesh& mesh, int a, int b, int c) {
    const Vector3& pa = mesh.vertices[static_cast<size_t>(a)];
    // For the cube's corners 0, 2, 3 the edges are (0, 1, 0) and (1, 1, 0), giving (0, 0, -1):
    // outwards on the z = -0.5 side.
    const Vector3 n =
        Normalised(Cross(mesh.vertices[static_cast<size_t>(b)] - pa, mesh.vertices[static_cast<size_t>(c)] - pa));
    mesh.faces.push_back({a, b, c, n});
}

}  // namespace

const Mesh* MeshLibrary::Find(std::string_view name) {
    static const Mesh heart = MakeHeart();
    static const Mesh cube = MakeCube();
    if (name == "heart") return &heart;
    if (name == "cube") return &cube;
    return nullptr;
}

Mesh MeshLibrary::MakeHeart() {
    // The outline at the front (z = -depth/2, towards the camera) and at the back, joined by a band.
    const Outline2D outline = IconShapes::Heart(40);
    // Front point i has its twin at n + i, so both rings must be added whole and in the same
    // order.
    const int n = static_cast<int>(outline.size());
    const float half = 0.18f;
    Mesh mesh;
    for (const Vector2& p : outline) mesh.vertices.push_back({p.x, p.y, -half});
    for (const Vector2& p : outline) mesh.vertices.push_back({p.x, p.y, half});
    const std::vector<int> caps = PolygonTriangulator::Triangulate(outline);
    for (size_t i = 0; i + 2 < caps.size(); i += 3) {
        // Counter-clockwise seen from -z is clockwise in these axes: the front winds backwards.
        AddFace(mesh, caps[i], caps[i + 2], caps[i + 1]);
        AddFace(mesh, n + caps[i], n + caps[i + 1], n + caps[i + 2]);
    }
    // Two triangles for each outline edge, the last edge wrapping to point 0. They face outwards
    // because the outline runs counter-clockwise.
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        AddFace(mesh, i, j, n + j);
        AddFace(mesh, i, n + j, n + i);
    }
    return mesh;
}

Mesh MeshLibrary::MakeCube() {
    Mesh mesh;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sides: 1 for x, 2 for y, 4 for z, so corner 5 is (0.5, -0.5,
        // 0.5). The table below relies on this numbering.
        mesh.vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    // Each side as two triangles wound outwards.
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& s : sides) {
        AddFace(mesh, s[0], s[1], s[2]);
        AddFace(mesh, s[0], s[2], s[3]);
    }
    return mesh;
}

}  // namespace engine

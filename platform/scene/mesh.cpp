/*
 * Rebuilds smooth vertex normals by adding each triangle's face normal to its three corners and
 * then normalising the sums.
 */
#include "platform/scene/mesh.h"

#include <cmath>
#include <cstddef>

namespace Scene {

namespace {

Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3{});
    const auto count = static_cast<int>(vertices.size());
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh
        // more in the sum.
        const Vec3 face = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        for (int i : {a, b, c}) normals[i] += face;
    }
    for (auto& n : normals) {
        const float length = n.Length();
        // Unused vertices and sums that cancel out keep a zero normal.
        if (length > 0) n = n / length;
    }
}

}  // namespace Scene

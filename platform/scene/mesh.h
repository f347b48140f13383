#pragma once
// Meshes and the filter that holds one for its object's MeshRenderer
// (render.h). Nothing is drawn; the geometry is kept for tests (and a
// renderer) to read.

#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <memory>
#include <string>
#include <vector>

namespace Scene {

class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    // Three vertex indices per triangle.
    std::vector<int> triangles;
    std::vector<Vec3> normals;

    // Each vertex's normal: the normalised sum of the face normals of the
    // triangles that use it. Triangles with an index out of range are skipped.
    void RecalculateNormals();
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

}  // namespace Scene

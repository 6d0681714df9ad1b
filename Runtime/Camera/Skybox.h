// Draws a skybox material around a camera: a cube ten times the far plane
// at the camera's position, pinned just short of the far plane. A six-pass
// material draws one textured quad per face and pass; any other material
// draws the whole cube with each pass, the cube's corner directions as
// texture coordinates. Main thread only.
#pragma once

namespace Duzad
{
class Material;
}
struct CullingCameraView;

namespace Skybox
{
void RenderSkybox(Duzad::Material* material, const CullingCameraView& camera);
// The 24 vertices of the cube: faces +Z, -Z, +X, -X, +Y, -Y, four each, as
// (x, y, z, u, v).
extern const float kCubeVertices[24][5];
} // namespace Skybox

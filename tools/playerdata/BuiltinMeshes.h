// The nine primitive meshes of the built-in resources (sphere, cube,
// cylinder, plane, capsule and the "New-" variants), generated in code with
// normals, first UVs and tangents, one sub-mesh each.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "tools/playerdata/BuiltinResources.h"

#include <cstdint>
#include <vector>

class Mesh;

// Vertex arrays of one mesh (empty arrays: channel absent) and its
// triangle list.
struct MeshSource
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uv;
    std::vector<Vector4f> tangents;
    std::vector<uint16_t> indices;
    // Where each sub-mesh after the first starts in indices (ascending);
    // empty: one sub-mesh of every index.
    std::vector<uint32_t> subMeshStarts;
};

// Tangents from the positions, normals and UVs (w: the handedness).
void ComputeTangents(MeshSource& source);
// Fills mesh with the source: its vertex data, index buffer, sub-meshes
// (each with its own bounds) and bounds.
void FillMeshFromSource(Mesh& mesh, const MeshSource& source);

// The primitive's source for a path ID of the table; false for others.
bool MakePrimitiveSource(int pathID, MeshSource& source, const char*& name);

// The hall's arcade cabinet, in metres: a body 0.8 wide and 1.85 high
// whose side profile has a sloped control deck at about 1 m, a screen
// leaning back above it and a marquee box on top, its front towards +z and
// its foot centred on the origin. Four sub-meshes, one material each: the
// body (the title's colour), the trim (the control deck, the bezel around
// the screen, the marquee's face and the stick or wheel), the controls'
// caps (the stick's ball or the wheel's hub and one cap for each of the
// buttons, 0 to 6) and the screen. The marquee's face is the rectangle
// kCabinetMarquee* gives, facing +z.
enum CabinetControl
{
    kCabinetStick,
    kCabinetWheel
};
const float kCabinetMarqueeFront = 0.284f;  // z of the marquee's face
const float kCabinetMarqueeMiddle = 1.725f; // y of its middle
const float kCabinetMarqueeWidth = 0.72f;
const float kCabinetMarqueeHeight = 0.2f;
const int kCabinetMostButtons = 6;
// Where a swatch texture holds the cabinet's colours: the UV of the body's,
// the trim's and the caps' texel.
struct CabinetSwatch
{
    Vector2f body, trim, caps;
};
// With a swatch, two sub-meshes instead: the body, the trim and the caps
// in one, every vertex's UV on its part's texel (one material on the
// swatch draws all three), and the screen. False (source untouched) for a
// button count outside 0 to 6.
bool MakeCabinetSource(int buttons, CabinetControl control, MeshSource& source,
                       const CabinetSwatch* swatch = nullptr);

// The built-in asset rows of the nine primitives, in ascending path ID.
void AppendBuiltinMeshAssets(std::vector<BuiltinAsset>& assets);

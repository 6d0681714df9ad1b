// Spherical-harmonics lighting interpolated from a tetrahedral mesh of
// baked light probes: the walk from the renderer's remembered cell to the
// cell holding the point, and the weighted sum of its probes' SH.
//
// Inner cells are tetrahedra of four probes; outer cells are open towards
// infinity (fourth vertex negative) over a hull triangle pushed out along
// the probes' hull directions. Main thread only.
#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class BaseRenderer;
class Renderer;
struct AABB;

struct LightProbeTetrahedron
{
    int32_t indices[4];    // the fourth is negative for an outer cell
    int32_t neighbours[4]; // across the face opposite vertex 0..3
    float matrix[12];      // 3x3 (inner) or 3x4 (outer), by columns
};

struct LightProbeSet
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> hullRays;
    std::vector<float> coefficients; // 27 per probe
    std::vector<LightProbeTetrahedron> tetrahedra;
};

// The four weights of position in cell tetrahedron.
void GetLightProbeWeights(const LightProbeSet& set, int tetrahedron, const Vector3f& position,
                          float outWeights[4]);
// Fills sh (27 floats) at position, starting from the renderer's search
// hint (may be null: cell 0) and remembering the cell found.
void InterpolateLightProbes(const LightProbeSet& set, const Vector3f& position, Renderer* renderer,
                            float sh[27]);
// Whether a drawn object is a Renderer that uses light probes.
bool RendererUsesLightProbes(BaseRenderer* renderer);
// The SH at the renderer's probe position (its anchor, else the centre of
// the item's bounds), through the renderer's search hint.
void InterpolateLightProbesForRenderer(const LightProbeSet& set, BaseRenderer* renderer,
                                       const AABB& itemBounds, float sh[27]);
// The same with an explicit hint; the cell used.
int InterpolateLightProbes(const LightProbeSet& set, const Vector3f& position, int hint, float sh[27]);

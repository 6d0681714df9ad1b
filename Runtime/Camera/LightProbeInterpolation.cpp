/*
 * Finds the cell of a probe mesh that holds a point and blends the spherical harmonics of that
 * cell's probes. The walk starts at a hinted cell, computes the point's weights there and crosses
 * the face with the lowest weight until no weight is negative. Inner cells get their weights from
 * a matrix product, outer cells from a polynomial root that says how far the hull triangle must be
 * pushed out to reach the point. The renderer overloads feed the hint in and store the cell found,
 * so the next search for that renderer starts close by.
 */
#include "Runtime/Camera/LightProbeInterpolation.h"

#include "Runtime/Filters/Renderer.h"

#include <algorithm>
#include <cmath>

namespace
{
// The positive real root of t^3 + a t^2 + b t + c = 0, in double precision.
double SolveCubic(double a, double b, double c)
{
    // Putting t = x - e removes the square term and leaves x^3 + 3f x + 2g = 0, and the sign of h
    // tells one real root from three. For t^3 - 8 = 0: f = 0, g = -4, h = 16, i = 2 and the root
    // is 2.
    const double e = a / 3.0;
    const double f = b / 3.0 - e * e;
    const double g = e * e * e - b * e / 2.0 + c / 2.0;
    const double h = f * f * f + g * g;
    if (h >= 0.0)
    {
        // The real cube root: the power function gives no number for a
        // negative base, which would leave the weights undefined.
        const double i = std::cbrt(std::sqrt(h) - g);
        // i is 0 only when f is 0 too: the root is then -e.
        return i != 0.0 ? -e - f / i + i : -e;
    }
    // Three real roots. The arc cosine divided by 3 lies between 0 and 60 degrees, which picks the
    // largest of them: t^3 - 7t + 6 has the roots -3, 1 and 2, and gives 2.
    const double s = std::sqrt(-f * f * f);
    const double i = std::pow(s, 1.0 / 3.0);
    return std::cos(std::acos(-g / s) / 3.0) * (i - f / i) - e;
}

double SolveQuadratic(double a, double b, double c)
{
    // With a near zero the equation is linear, and dividing by 2a would blow up.
    if (std::fabs(a) < 1e-5)
        return std::fabs(b) > 1e-5 ? -c / b : 0.0;
    const double d = b * b - 4.0 * a * c;
    if (d < 0.0)
        return 0.0;
    return (std::sqrt(d) - b) / (2.0 * a);
}

void OuterCellWeights(const LightProbeSet& set, const LightProbeTetrahedron& cell, const Vector3f& p,
                      float w[4])
{
    const Vector3f& a = set.positions[size_t(cell.indices[0])];
    const Vector3f& b = set.positions[size_t(cell.indices[1])];
    const Vector3f& c = set.positions[size_t(cell.indices[2])];
    if (Dot(Cross(c - a, b - a), p - a) < 0.0f)
    {
        // On the inner side of the hull face: the walk goes back inside.
        w[0] = w[1] = w[2] = 0.0f;
        // As the one negative weight this makes the search pick face 3, so it leaves through
        // neighbours[3].
        w[3] = -1.0f;
        return;
    }
    const float* m = cell.matrix;
    const double ca = double(m[0]) * p.x + double(m[3]) * p.y + double(m[6]) * p.z + m[9];
    const double cb = double(m[1]) * p.x + double(m[4]) * p.y + double(m[7]) * p.z + m[10];
    const double cc = double(m[2]) * p.x + double(m[5]) * p.y + double(m[8]) * p.z + m[11];
    // The three values are the polynomial's coefficients at p, and its root t is the distance
    // factor along the hull rays at which the moved triangle contains p. A fourth index of exactly
    // -1 selects the cubic, other negative values the quadratic.
    const double t = cell.indices[3] == -1 ? SolveCubic(ca, cb, cc) : SolveQuadratic(ca, cb, cc);
    const float tf = float(t);
    const Vector3f a2 = a + set.hullRays[size_t(cell.indices[0])] * tf;
    const Vector3f b2 = b + set.hullRays[size_t(cell.indices[1])] * tf;
    const Vector3f c2 = c + set.hullRays[size_t(cell.indices[2])] * tf;
    const Vector3f n = Cross(b2 - a2, c2 - a2);
    // Barycentric coordinates in the coordinate plane that drops the normal's
    // largest axis.
    const Vector3f an = Abs(n);
    // Dropping the largest axis keeps the projected triangle as big as possible, so det does not
    // vanish just because the triangle is seen edge-on.
    int u = 1, v = 2;
    if (an.y >= an.x && an.y >= an.z)
    {
        u = 0;
        v = 2;
    }
    else if (an.z >= an.x && an.z >= an.y)
    {
        u = 0;
        v = 1;
    }
    auto at = [](const Vector3f& q, int axis) { return axis == 0 ? q.x : (axis == 1 ? q.y : q.z); };
    const float x0 = at(a2, u), y0 = at(a2, v);
    const float x1 = at(b2, u) - x0, y1 = at(b2, v) - y0;
    const float x2 = at(c2, u) - x0, y2 = at(c2, v) - y0;
    const float px = at(p, u) - x0, py = at(p, v) - y0;
    const float det = x1 * y2 - x2 * y1;
    // A triangle without area leaves both at 0, so the first probe gets the full weight and
    // nothing is divided by zero.
    float wb = 0.0f, wc = 0.0f;
    if (det != 0.0f)
    {
        wb = (px * y2 - x2 * py) / det;
        wc = (x1 * py - px * y1) / det;
    }
    w[0] = 1.0f - wb - wc;
    w[1] = wb;
    w[2] = wc;
    w[3] = 0.0f;
}
} // namespace

void GetLightProbeWeights(const LightProbeSet& set, int tetrahedron, const Vector3f& p, float w[4])
{
    const LightProbeTetrahedron& cell = set.tetrahedra[size_t(tetrahedron)];
    if (cell.indices[3] < 0)
    {
        OuterCellWeights(set, cell, p, w);
        return;
    }
    // Positions are taken relative to the fourth probe, so at that probe d is zero and the weights
    // are 0, 0, 0, 1. A negative weight means the point lies beyond the face opposite that vertex.
    const Vector3f d = p - set.positions[size_t(cell.indices[3])];
    const float* m = cell.matrix;
    w[0] = m[0] * d.x + m[3] * d.y + m[6] * d.z;
    w[1] = m[1] * d.x + m[4] * d.y + m[7] * d.z;
    w[2] = m[2] * d.x + m[5] * d.y + m[8] * d.z;
    w[3] = 1.0f - w[0] - w[1] - w[2];
}

int InterpolateLightProbes(const LightProbeSet& set, const Vector3f& position, int hint, float sh[27])
{
    std::fill(sh, sh + 27, 0.0f);
    const int count = int(set.tetrahedra.size());
    if (count == 0)
        return -1;
    int cell = hint >= 0 && hint < count ? hint : 0;
    float w[4] = {0, 0, 0, 0};
    // A walk visits at most as many cells as the mesh has, so one that goes in circles through
    // rounding still ends.
    for (int step = 0; step < count; ++step)
    {
        GetLightProbeWeights(set, cell, position, w);
        if (w[0] >= 0.0f && w[1] >= 0.0f && w[2] >= 0.0f && w[3] >= 0.0f)
            break;
        // The lowest weight names the face to cross: -0.2, 0.5, -0.6, 1.3 gives face 2. On a tie
        // the later index wins.
        int face;
        if (w[0] < w[1] && w[0] < w[2] && w[0] < w[3])
            face = 0;
        else if (w[1] < w[2] && w[1] < w[3])
            face = 1;
        else if (w[2] < w[3])
            face = 2;
        else
            face = 3;
        const int next = set.tetrahedra[size_t(cell)].neighbours[face];
        // With no cell behind the face, the current cell and its weights are used as they are,
        // negative ones included.
        if (next < 0 || next >= count)
            break;
        cell = next;
        // The loop ends after this step, so the weights must be brought up to date here or they
        // would belong to the previous cell.
        if (step == count - 1)
            GetLightProbeWeights(set, cell, position, w);
    }
    const LightProbeTetrahedron& found = set.tetrahedra[size_t(cell)];
    const int vertices = found.indices[3] < 0 ? 3 : 4;
    for (int i = 0; i < vertices; ++i)
    {
        const size_t probe = size_t(found.indices[i]);
        // A probe without its full 27 coefficients adds nothing, and the other weights are not
        // scaled up to make up for it.
        if ((probe + 1) * 27 > set.coefficients.size())
            continue;
        for (int k = 0; k < 27; ++k)
            sh[k] += w[i] * set.coefficients[probe * 27 + size_t(k)];
    }
    return cell;
}

void InterpolateLightProbes(const LightProbeSet& set, const Vector3f& position, Renderer* renderer,
                            float sh[27])
{
    const int hint = renderer != nullptr ? renderer->m_ProbeSearchHint : -1;
    const int cell = InterpolateLightProbes(set, position, hint, sh);
    // An empty mesh returns -1, which must not overwrite the remembered cell.
    if (renderer != nullptr && cell >= 0)
        renderer->m_ProbeSearchHint = cell;
}

bool RendererUsesLightProbes(BaseRenderer* renderer)
{
    Renderer* r = dynamic_cast<Renderer*>(renderer);
    return r != nullptr && r->m_UseLightProbes;
}

void InterpolateLightProbesForRenderer(const LightProbeSet& set, BaseRenderer* renderer,
                                       const AABB& itemBounds, float sh[27])
{
    Renderer* r = dynamic_cast<Renderer*>(renderer);
    if (r == nullptr)
    {
        InterpolateLightProbes(set, itemBounds.m_Center, -1, sh);
        return;
    }
    InterpolateLightProbes(set, r->LightProbeSamplePosition(&itemBounds), r, sh);
}

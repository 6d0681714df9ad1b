/*
 * Generates meshes from formulas and tables: primitive solids looked up by path ID, and an arcade
 * cabinet assembled from parts. The shape builders append vertices and 16-bit indices to a
 * MeshSource, ComputeTangents then derives tangents from the finished positions, normals and UVs,
 * and FillMeshFromSource copies the arrays into an engine Mesh with sub-meshes and bounds.
 * Builders take the current vertex count as their base index, so several can add to one source in
 * turn. Triangles are wound so that the cross product of the second and third corners' offsets
 * from the first points out of the surface.
 */
#include "tools/playerdata/BuiltinMeshes.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "tools/playerdata/PlayerDataWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
const float kPi = 3.14159265358979f;

// Keeps the three arrays the same length. The builders use positions.size() as the index of the
// next vertex, and the later steps read normals and UVs by that same index.
void AddVertex(MeshSource& s, const Vector3f& p, const Vector3f& n, const Vector2f& uv)
{
    s.positions.push_back(p);
    s.normals.push_back(n);
    s.uv.push_back(uv);
}

void AddQuad(MeshSource& s, uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    // a b / c d, counter-clockwise seen from the front: a c b, b c d.
    s.indices.insert(s.indices.end(), {a, c, b, b, c, d});
}

// Rings from bottom (v = 0) to top (v = 1) around the y axis; ring k has
// radius radius(k) at height height(k) and normal normal(k, angle).
template <class Radius, class Height, class Normal>
void AddLathe(MeshSource& s, int segments, int rings, Radius radius, Height height, Normal normal)
{
    // Counting from the vertices already present lets a lathe follow other shapes in the same
    // source. A ring holds segments + 1 vertices: the last repeats the first position but has u =
    // 0 instead of 1, so the texture does not run backwards across the seam. With 24 segments and
    // 16 rings that makes 17 x 25 = 425 vertices.
    const uint16_t base = uint16_t(s.positions.size());
    for (int k = 0; k <= rings; ++k)
        for (int i = 0; i <= segments; ++i)
        {
            const float angle = 2.0f * kPi * float(i) / float(segments);
            const float r = radius(k);
            AddVertex(s, Vector3f(r * std::cos(angle), height(k), r * std::sin(angle)), normal(k, angle),
                      Vector2f(1.0f - float(i) / float(segments), float(k) / float(rings)));
        }
    for (int k = 0; k < rings; ++k)
        for (int i = 0; i < segments; ++i)
        {
            // low lies on ring k and high straight above it on the next ring. With 24 segments and
            // base 0, k = 1 and i = 2 give low 27 and high 52. The corner order makes both
            // triangles face away from the axis.
            const uint16_t low = uint16_t(base + k * (segments + 1) + i);
            const uint16_t high = uint16_t(low + segments + 1);
            s.indices.insert(s.indices.end(), {low, high, uint16_t(low + 1), uint16_t(low + 1), high,
                                               uint16_t(high + 1)});
        }
}

// A sphere of radius 0.5, swept by polar angle from the bottom pole: of 16 rings, ring 0 is at y =
// -0.5, ring 8 is the equator with radius 0.5, and ring 16 is at y = 0.5. The pole rings keep
// their full number of vertices, though these all lie at practically one point, so that each can
// carry its own u.
void MakeSphere(MeshSource& s, int segments, int rings)
{
    AddLathe(
        s, segments, rings,
        [&](int k) { return 0.5f * std::sin(kPi * float(k) / float(rings)); },
        [&](int k) { return -0.5f * std::cos(kPi * float(k) / float(rings)); },
        [&](int k, float angle) {
            const float polar = kPi * float(k) / float(rings);
            return Vector3f(std::sin(polar) * std::cos(angle), -std::cos(polar), std::sin(polar) * std::sin(angle));
        });
}

// A disc cap at height y facing up (up true) or down.
void AddCap(MeshSource& s, int segments, float y, bool up)
{
    // The cap gets vertices of its own even where the side already has some at the rim, because
    // its normal is vertical and the side's is horizontal. The centre comes first, then segments +
    // 1 rim vertices.
    const uint16_t centre = uint16_t(s.positions.size());
    const Vector3f normal(0, up ? 1.0f : -1.0f, 0);
    AddVertex(s, Vector3f(0, y, 0), normal, Vector2f(0.5f, 0.5f));
    for (int i = 0; i <= segments; ++i)
    {
        const float angle = 2.0f * kPi * float(i) / float(segments);
        AddVertex(s, Vector3f(0.5f * std::cos(angle), y, 0.5f * std::sin(angle)), normal,
                  Vector2f(0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)));
    }
    for (int i = 0; i < segments; ++i)
    {
        // b is one step further round than a, from the x axis towards z. Centre, b, a faces up,
        // and swapping the last two turns the triangle downwards.
        const uint16_t a = uint16_t(centre + 1 + i), b = uint16_t(a + 1);
        if (up)
            s.indices.insert(s.indices.end(), {centre, b, a});
        else
            s.indices.insert(s.indices.end(), {centre, a, b});
    }
}

// Radius 0.5 and height 2, from y = -1 to 1, with a single band for the side. With 20 segments the
// side has 42 vertices and each cap 22, 86 in total.
void MakeCylinder(MeshSource& s, int segments)
{
    AddLathe(
        s, segments, 1, [](int) { return 0.5f; }, [](int k) { return k == 0 ? -1.0f : 1.0f; },
        [](int, float angle) { return Vector3f(std::cos(angle), 0, std::sin(angle)); });
    AddCap(s, segments, 1.0f, true);
    AddCap(s, segments, -1.0f, false);
}

void MakeCapsule(MeshSource& s, int segments, int halfRings)
{
    // Two hemispheres of radius 0.5 joined by a cylinder of height 1.
    const int rings = 2 * halfRings + 1;
    // Rings halfRings and halfRings + 1 both have a polar angle of 90 degrees, but the height
    // function shifts the first down by 0.5 and the second up by 0.5. The band between them is the
    // straight wall: with halfRings 8, ring 8 is at y = -0.5 and ring 9 at 0.5, and the poles are
    // at -1 and 1.
    auto polarOf = [&](int k) {
        return k <= halfRings ? 0.5f * kPi * float(k) / float(halfRings)
                              : 0.5f * kPi + 0.5f * kPi * float(k - halfRings - 1) / float(halfRings);
    };
    AddLathe(
        s, segments, rings, [&](int k) { return 0.5f * std::sin(polarOf(k)); },
        [&](int k) { return -0.5f * std::cos(polarOf(k)) + (k <= halfRings ? -0.5f : 0.5f); },
        [&](int k, float angle) {
            const float polar = polarOf(k);
            return Vector3f(std::sin(polar) * std::cos(angle), -std::cos(polar), std::sin(polar) * std::sin(angle));
        });
}

void MakeCube(MeshSource& s)
{
    // Each face gets four vertices of its own, 24 in all, because a corner shared by three faces
    // would need three normals.
    const Vector3f normals[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const Vector3f& n : normals)
    {
        // Two axes spanning the face, right-handed with the normal.
        const Vector3f u = std::fabs(n.y) > 0.5f ? Vector3f(1, 0, 0) : Cross(Vector3f(0, 1, 0), n);
        // With v = n x u, the product u x v is n again, so the corner order below faces outwards
        // on each side. For n = (0, 0, 1), u is (1, 0, 0) and v is (0, 1, 0). The faces along y
        // use a fixed u, since the cross product with the y axis would be zero there.
        const Vector3f v = Cross(n, u);
        const uint16_t base = uint16_t(s.positions.size());
        for (int corner = 0; corner < 4; ++corner)
        {
            // Bit 0 picks the +u side and bit 1 the -v side, so corners 0 to 3 come as upper left,
            // upper right, lower left, lower right, the a b / c d order that AddQuad takes.
            const float du = corner & 1 ? 0.5f : -0.5f, dv = corner & 2 ? -0.5f : 0.5f;
            AddVertex(s, n * 0.5f + u * du + v * dv, n, Vector2f(du + 0.5f, dv + 0.5f));
        }
        AddQuad(s, base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3));
    }
}

// A grid centred on the origin and facing up. With 10 cells and size 10 it spans -5 to 5 in x and
// z and has 11 x 11 = 121 vertices and 200 triangles. The UVs run from 0 to 1 over the whole
// plane, not per cell.
void MakePlane(MeshSource& s, int cells, float size)
{
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            AddVertex(s, Vector3f(size * (float(x) / float(cells) - 0.5f), 0, size * (float(z) / float(cells) - 0.5f)),
                      Vector3f(0, 1, 0), Vector2f(float(x) / float(cells), float(z) / float(cells)));
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
        {
            // a is the near corner of the cell and c the one a row further along z: with 10 cells,
            // x = 2 and z = 1 give a = 13 and c = 24.
            const uint16_t a = uint16_t(z * (cells + 1) + x);
            const uint16_t c = uint16_t(a + cells + 1);
            s.indices.insert(s.indices.end(), {a, c, uint16_t(a + 1), uint16_t(a + 1), c, uint16_t(c + 1)});
        }
}

// Triangles of one sub-mesh of the cabinet, each wound to face its normal.
struct CabinetBuilder
{
    // Refers to the caller's source, which must outlive the builder. Vertices go into it directly,
    // while the triangles are gathered per part in parts, and s.indices is left alone.
    MeshSource& s;
    std::vector<uint16_t> parts[4];

    // A triangle facing n (the engine's front winding, as the cube's: the
    // cross product of the second corner's and the third corner's offsets
    // points along n).
    void Triangle(int part, uint16_t a, uint16_t b, uint16_t c, const Vector3f& n)
    {
        const Vector3f& pa = s.positions[a];
        // A negative product means the corners run the wrong way round for n, and swapping two
        // reverses them. Callers can thus pass corners in either direction, provided n is on the
        // outer side. A triangle without area gives zero and is kept as it is.
        if (Dot(Cross(s.positions[b] - pa, s.positions[c] - pa), n) < 0.0f)
            std::swap(b, c);
        parts[part].insert(parts[part].end(), {a, b, c});
    }

    // A flat convex polygon facing n, a fan from its first corner; the UVs
    // are the corners' coordinates along u and v.
    void Polygon(int part, const std::vector<Vector3f>& corners, const Vector3f& n, const Vector3f& u,
                 const Vector3f& v)
    {
        // Corners must follow one another around the outline, in either direction. The polygon
        // takes new vertices even where it touches a neighbour, which keeps the edges between flat
        // faces hard. n corners give n - 2 triangles, so a four-corner face gives two.
        const uint16_t base = uint16_t(s.positions.size());
        for (const Vector3f& p : corners)
            AddVertex(s, p, n, Vector2f(Dot(p, u), Dot(p, v)));
        for (size_t i = 2; i < corners.size(); ++i)
            Triangle(part, base, uint16_t(base + i - 1), uint16_t(base + i), n);
    }

    // A capped cylinder from foot along axis (unit), sides smooth.
    void Cylinder(int part, const Vector3f& foot, const Vector3f& axis, float radius, float height, int segments)
    {
        // The helper direction must not be parallel to the axis, or the cross product would vanish
        // and could not be normalised. An axis close to x therefore uses y instead.
        const Vector3f side = std::fabs(axis.x) < 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        const Vector3f e1 = Normalize(Cross(axis, side)), e2 = Cross(axis, e1);
        const uint16_t base = uint16_t(s.positions.size());
        for (int i = 0; i <= segments; ++i)
        {
            const float a = 2.0f * kPi * float(i) / float(segments);
            const Vector3f out = e1 * std::cos(a) + e2 * std::sin(a);
            AddVertex(s, foot + out * radius, out, Vector2f(float(i) / float(segments), 0));
            AddVertex(s, foot + out * radius + axis * height, out, Vector2f(float(i) / float(segments), 1));
        }
        for (int i = 0; i < segments; ++i)
        {
            // Vertices were added in pairs, foot then top, so a and b are one edge of the side and
            // c and d the next. The extra pair at the end closes the seam with u = 1.
            const uint16_t a = uint16_t(base + 2 * i), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
            // The mean of two neighbouring normals points away from the axis, which is all
            // Triangle needs to settle the winding.
            const Vector3f out = (s.normals[a] + s.normals[c]) * 0.5f;
            Triangle(part, a, b, c, out);
            Triangle(part, c, b, d, out);
        }
        std::vector<Vector3f> cap;
        for (int i = 0; i < segments; ++i)
        {
            const float a = 2.0f * kPi * float(i) / float(segments);
            cap.push_back(foot + axis * height + (e1 * std::cos(a) + e2 * std::sin(a)) * radius);
        }
        // Only the end at foot + axis * height gets a cap; the foot end stays open. Scaling the
        // two axes by 4 makes the cap's UVs advance by 4 per unit of length.
        Polygon(part, cap, axis, e1 * 4.0f, e2 * 4.0f);
    }

    // A low ball: rings of smooth normals about centre.
    void Ball(int part, const Vector3f& centre, float radius, int segments, int rings)
    {
        const uint16_t base = uint16_t(s.positions.size());
        for (int k = 0; k <= rings; ++k)
            for (int i = 0; i <= segments; ++i)
            {
                const float polar = kPi * float(k) / float(rings), a = 2.0f * kPi * float(i) / float(segments);
                const Vector3f n(std::sin(polar) * std::cos(a), -std::cos(polar), std::sin(polar) * std::sin(a));
                AddVertex(s, centre + n * radius, n, Vector2f(float(i) / float(segments), float(k) / float(rings)));
            }
        for (int k = 0; k < rings; ++k)
            for (int i = 0; i < segments; ++i)
            {
                const uint16_t low = uint16_t(base + k * (segments + 1) + i), high = uint16_t(low + segments + 1);
                // The sum of the normals at two opposite corners points outwards and serves only
                // to orient the triangles. On the lowest band low and low + 1 fall together at the
                // pole, and on the highest high and high + 1 do, so the triangle without area is
                // skipped there: 8 segments and 5 rings give 64 triangles, not 80.
                const Vector3f n = s.normals[low] + s.normals[uint16_t(high + 1)];
                if (k > 0)
                    Triangle(part, low, uint16_t(low + 1), high, n);
                if (k + 1 < rings)
                    Triangle(part, uint16_t(low + 1), uint16_t(high + 1), high, n);
            }
    }
};

// The side profile, (z, y) counter-clockwise: the foot, the front below
// the deck, the deck's lip and back, the screen's top leaning back, the
// marquee's underside and top, the back.
const float kProfile[9][2] = {{-0.35f, 0.0f},  {0.30f, 0.0f},  {0.30f, 0.90f}, {0.45f, 0.98f}, {0.25f, 1.10f},
                              {0.12f, 1.56f},  {0.28f, 1.60f}, {0.28f, 1.85f}, {-0.35f, 1.85f}};
// The side as convex pieces of the profile.
const int kProfilePieces[4][4] = {{0, 1, 2, 8}, {2, 3, 4, -1}, {2, 4, 5, 8}, {5, 6, 7, 8}};
const float kHalfWidth = 0.4f;

struct Primitive
{
    int pathID;
    const char* name;
    void (*make)(MeshSource&);
};

// The lambdas capture nothing, so they convert to the plain function pointers of the table. Both
// the lookup by path ID and the asset list read this table, so a new entry here is enough for it
// to reach both.
const Primitive kPrimitives[] = {
    {10200, "Sphere", [](MeshSource& s) { MakeSphere(s, 24, 16); }},
    {10202, "Cube", [](MeshSource& s) { MakeCube(s); }},
    {10203, "Cylinder", [](MeshSource& s) { MakeCylinder(s, 20); }},
    {10204, "Plane", [](MeshSource& s) { MakePlane(s, 10, 10.0f); }},
    {10205, "Capsule", [](MeshSource& s) { MakeCapsule(s, 24, 8); }},
    {10206, "New-Cylinder", [](MeshSource& s) { MakeCylinder(s, 32); }},
    {10207, "New-Sphere", [](MeshSource& s) { MakeSphere(s, 32, 24); }},
    {10208, "New-Capsule", [](MeshSource& s) { MakeCapsule(s, 32, 12); }},
    {10209, "New-Plane", [](MeshSource& s) { MakePlane(s, 10, 10.0f); }},
};

// Returns null both for a path ID outside the table and when the writer does not create the mesh.
Object* MakePrimitiveAsset(PlayerDataWriter& writer, int pathID)
{
    MeshSource source;
    const char* name = nullptr;
    if (!MakePrimitiveSource(pathID, source, name))
        return nullptr;
    Mesh* mesh = writer.Create<Mesh>(pathID);
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName(name);
    FillMeshFromSource(*mesh, source);
    return mesh;
}
} // namespace

// Needs normals and UVs for each position and a triangle list, and replaces any tangents already
// there. Each triangle adds its directions of growing u and growing v to its three corners; the
// sums are then turned into one unit tangent per vertex.
void ComputeTangents(MeshSource& s)
{
    const size_t n = s.positions.size();
    std::vector<Vector3f> tan(n, Vector3f(0, 0, 0)), bitan(n, Vector3f(0, 0, 0));
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3)
    {
        const uint16_t i0 = s.indices[t], i1 = s.indices[t + 1], i2 = s.indices[t + 2];
        const Vector3f e1 = s.positions[i1] - s.positions[i0], e2 = s.positions[i2] - s.positions[i0];
        const float du1 = s.uv[i1].x - s.uv[i0].x, dv1 = s.uv[i1].y - s.uv[i0].y;
        const float du2 = s.uv[i2].x - s.uv[i0].x, dv2 = s.uv[i2].y - s.uv[i0].y;
        const float det = du1 * dv2 - du2 * dv1;
        // A triangle whose corners lie on a line or a point in UV space has no direction of
        // growing u, and the division below would blow up. This is the normal case for cabinet
        // parts coloured from a swatch, whose corners share one UV.
        if (std::fabs(det) < 1e-12f)
            continue;
        const float r = 1.0f / det;
        // Solves e1 = du1 * sdir + dv1 * tdir and e2 = du2 * sdir + dv2 * tdir. With UV steps (1,
        // 0) and (0, 1), det is 1, sdir is e1 and tdir is e2.
        const Vector3f sdir = (e1 * dv2 - e2 * dv1) * r, tdir = (e2 * du1 - e1 * du2) * r;
        for (uint16_t i : {i0, i1, i2})
        {
            tan[i] = tan[i] + sdir;
            bitan[i] = bitan[i] + tdir;
        }
    }
    s.tangents.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f& normal = s.normals[i];
        // Removes the part along the normal, so that the tangent lies in the surface before it is
        // scaled to length 1. A vertex that received no usable triangle keeps a zero sum and gets
        // the x axis instead.
        Vector3f t = tan[i] - normal * Dot(normal, tan[i]);
        const float length = Magnitude(t);
        t = length > 1e-6f ? t / length : Vector3f(1, 0, 0);
        // w records the handedness: -1 where the UVs are mirrored, so that the cross product of
        // normal and tangent times w points along growing v. A zero sum gives 1.
        const float w = Dot(Cross(normal, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
        s.tangents[i] = Vector4f(t.x, t.y, t.z, w);
    }
}

// Optional arrays are recognised by being empty: an empty one leaves its channel out of the mask,
// and any other must have one entry per position, since the loop reads it up to n.
void FillMeshFromSource(Mesh& mesh, const MeshSource& s)
{
    const uint32_t n = uint32_t(s.positions.size());
    uint32_t mask = kChannelMaskVertex;
    if (!s.normals.empty())
        mask |= kChannelMaskNormal;
    if (!s.uv.empty())
        mask |= kChannelMaskTexCoord0;
    if (!s.tangents.empty())
        mask |= kChannelMaskTangent;
    VertexData& data = mesh.GetVertexData();
    // Must come before the copy loop, as it sets the vertex count and the channels that the
    // iterators write to.
    data.Resize(n, mask);
    // Starting from the first vertex, not from zero, keeps the origin out of the bounds of a mesh
    // that lies away from it. A source without vertices gets bounds of zero size.
    Vector3f lo = n ? s.positions[0] : Vector3f(0, 0, 0), hi = lo;
    for (uint32_t i = 0; i < n; ++i)
    {
        data.MakeVertexIterator()[i] = s.positions[i];
        lo = Vector3f(std::min(lo.x, s.positions[i].x), std::min(lo.y, s.positions[i].y),
                      std::min(lo.z, s.positions[i].z));
        hi = Vector3f(std::max(hi.x, s.positions[i].x), std::max(hi.y, s.positions[i].y),
                      std::max(hi.z, s.positions[i].z));
        if (mask & kChannelMaskNormal)
            data.MakeNormalIterator()[i] = s.normals[i];
        if (mask & kChannelMaskTexCoord0)
            data.MakeUVIterator(0)[i] = s.uv[i];
        if (mask & kChannelMaskTangent)
            data.MakeTangentIterator()[i] = s.tangents[i];
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(s.indices.data());
    // The buffer takes bytes, hence twice the number of indices.
    mesh.GetIndexBuffer().assign(bytes, bytes + s.indices.size() * 2);
    const AABB bounds((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    mesh.GetSubMeshes().clear();
    // The first sub-mesh starts at 0 without being listed. Entries that do not increase or that
    // reach the end are dropped, so no empty sub-mesh arises between others: with 90 indices, the
    // starts 0, 36, 36, 90 leave 0 and 36.
    std::vector<uint32_t> starts(1, 0);
    for (uint32_t start : s.subMeshStarts)
        if (start > starts.back() && start < s.indices.size())
            starts.push_back(start);
    for (size_t k = 0; k < starts.size(); ++k)
    {
        const uint32_t begin = starts[k];
        const uint32_t end = k + 1 < starts.size() ? starts[k + 1] : uint32_t(s.indices.size());
        SubMesh subMesh;
        // An offset in bytes, while the starts count indices: a sub-mesh starting at index 36 has
        // its first byte at 72.
        subMesh.firstByte = begin * 2;
        subMesh.indexCount = end - begin;
        subMesh.triangleCount = subMesh.indexCount / 3;
        subMesh.localAABB = bounds;
        // False only for a source without indices, which still gets one sub-mesh, with no
        // triangles and the whole mesh's bounds.
        if (end > begin)
        {
            // The span between the lowest and highest index used, including vertices in between
            // that this sub-mesh does not touch: indices from 5 to 9 give first vertex 5 and count
            // 5. This is why the cabinet packs its vertices part by part.
            const auto range = std::minmax_element(s.indices.begin() + begin, s.indices.begin() + end);
            subMesh.firstVertex = *range.first;
            subMesh.vertexCount = uint32_t(*range.second - *range.first + 1);
            Vector3f subLo = s.positions[s.indices[begin]], subHi = subLo;
            for (uint32_t i = begin; i < end; ++i)
            {
                const Vector3f& p = s.positions[s.indices[i]];
                subLo = Vector3f(std::min(subLo.x, p.x), std::min(subLo.y, p.y), std::min(subLo.z, p.z));
                subHi = Vector3f(std::max(subHi.x, p.x), std::max(subHi.y, p.y), std::max(subHi.z, p.z));
            }
            subMesh.localAABB = AABB((subLo + subHi) * 0.5f, (subHi - subLo) * 0.5f);
        }
        mesh.GetSubMeshes().push_back(subMesh);
    }
    mesh.SetLocalAABB(bounds);
    mesh.SetChannelsDirty(mask, true);
}

bool MakeCabinetSource(int buttons, CabinetControl control, MeshSource& source, const CabinetSwatch* swatch)
{
    // Checked before anything is built, so a refused count leaves source as it was.
    if (buttons < 0 || buttons > kCabinetMostButtons)
        return false;
    // The values index CabinetBuilder::parts and also set the order of the sub-meshes, with the
    // screen last.
    enum { kBody, kTrim, kCaps, kScreen };
    MeshSource s;
    CabinetBuilder b{s, {}};
    // The profile stores z before y, so corner 3, {0.45, 0.98}, becomes (x, 0.98, 0.45).
    auto at = [](int corner, float x) { return Vector3f(x, kProfile[corner][1], kProfile[corner][0]); };
    // The two sides.
    for (float x : {-kHalfWidth, kHalfWidth})
        for (const auto& piece : kProfilePieces)
        {
            std::vector<Vector3f> corners;
            // A negative entry fills up a piece that has only three corners.
            for (int corner : piece)
                if (corner >= 0)
                    corners.push_back(at(corner, x));
            b.Polygon(kBody, corners, Vector3f(x < 0 ? -1.0f : 1.0f, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0));
        }
    // The faces around the profile, each flat; the deck, the screen's face
    // (the bezel) and the marquee's face in the trim.
    Vector3f deckNormal, deckFrom, deckAlong, screenNormal, screenFrom, screenAlong;
    for (int i = 0; i < 9; ++i)
    {
        const int j = (i + 1) % 9;
        const float dz = kProfile[j][0] - kProfile[i][0], dy = kProfile[j][1] - kProfile[i][1];
        // Turns the edge by a quarter so that it points out of the counter-clockwise profile: edge
        // 0, along the floor with dz = 0.65 and dy = 0, gives (0, -1, 0), and edge 1, going
        // straight up, gives (0, 0, 1).
        const Vector3f n = Normalize(Vector3f(0, -dz, dy));
        const Vector3f along(0, dy, dz);
        const int part = i == 3 || i == 4 || i == 6 ? kTrim : kBody;
        b.Polygon(part, {at(i, -kHalfWidth), at(i, kHalfWidth), at(j, kHalfWidth), at(j, -kHalfWidth)}, n,
                  Vector3f(1, 0, 0), Normalize(along));
        // Edge 3 is the deck and edge 4 the screen's face. Their normals, starting points and
        // unnormalised directions are kept, because the screen and the controls below are placed
        // as fractions along them.
        if (i == 3)
        {
            deckNormal = n;
            deckFrom = at(i, 0);
            deckAlong = along;
        }
        else if (i == 4)
        {
            screenNormal = n;
            screenFrom = at(i, 0);
            screenAlong = along;
        }
    }
    // The screen, inset in its bezel and a little in front of it.
    {
        // Without this offset the screen would lie in the same plane as the bezel behind it, and
        // the two would flicker through each other.
        const Vector3f lift = screenNormal * 0.004f;
        const Vector3f low = screenFrom + screenAlong * 0.07f + lift, high = screenFrom + screenAlong * 0.93f + lift;
        const float inset = kHalfWidth - 0.07f;
        const uint16_t base = uint16_t(s.positions.size());
        AddVertex(s, low + Vector3f(-inset, 0, 0), screenNormal, Vector2f(0, 0));
        AddVertex(s, low + Vector3f(inset, 0, 0), screenNormal, Vector2f(1, 0));
        AddVertex(s, high + Vector3f(inset, 0, 0), screenNormal, Vector2f(1, 1));
        AddVertex(s, high + Vector3f(-inset, 0, 0), screenNormal, Vector2f(0, 1));
        b.Triangle(kScreen, base, uint16_t(base + 1), uint16_t(base + 2), screenNormal);
        b.Triangle(kScreen, base, uint16_t(base + 2), uint16_t(base + 3), screenNormal);
    }
    // The controls on the deck: the stick (or the wheel) on the left, the
    // buttons in up to two rows of three on the right.
    const Vector3f deckMiddle = deckFrom + deckAlong * 0.5f;
    if (control == kCabinetStick)
    {
        const Vector3f foot = deckMiddle + Vector3f(-0.2f, 0, 0);
        b.Cylinder(kTrim, foot, deckNormal, 0.012f, 0.08f, 6);
        b.Ball(kCaps, foot + deckNormal * 0.09f, 0.03f, 8, 5);
    }
    else
    {
        const Vector3f foot = deckMiddle + Vector3f(-0.15f, 0, 0);
        // The wheel leans on an axis of its own, not on the deck's normal. Its disc is 0.02 thick
        // and starts 0.01 below the top of the column, so it ends 0.01 above, exactly where the
        // hub begins.
        const Vector3f axis = Normalize(Vector3f(0, 0.55f, 1.0f));
        b.Cylinder(kTrim, foot, deckNormal, 0.02f, 0.06f, 6);
        b.Cylinder(kTrim, foot + deckNormal * 0.06f - axis * 0.01f, axis, 0.13f, 0.02f, 16);
        b.Cylinder(kCaps, foot + deckNormal * 0.06f + axis * 0.01f, axis, 0.035f, 0.01f, 8);
    }
    for (int i = 0; i < buttons; ++i)
    {
        const int column = i % 3, row = i / 3;
        // Up to three buttons sit on the middle line of the deck. With more, the rows move to 0.5
        // - 0.22 = 0.28 and 0.5 + 0.22 = 0.72 of its depth; the columns stand at x = 0.02, 0.12
        // and 0.22.
        const float across = buttons > 3 ? -0.22f + 0.44f * float(row) : 0.0f;
        const Vector3f foot = deckFrom + deckAlong * (0.5f + across) + Vector3f(0.02f + 0.1f * float(column), 0, 0);
        b.Cylinder(kCaps, foot, deckNormal, 0.025f, 0.015f, 8);
    }
    // Each sub-mesh's vertices in one run of their own, in the order its
    // triangles first use them: a sub-mesh then spans only its own
    // vertices, which the renderer's batching of sub-meshes that share a
    // material (the cabinets' screens, their swatch-coloured parts) takes.
    // With a swatch the body, the trim and the caps are one sub-mesh, each
    // part's UVs on its texel, and the screen the second.
    MeshSource packed;
    // Maps an old vertex index to its new one, with -1 for vertices not yet copied. One table
    // serves the four parts because the builder calls above never share a vertex between parts.
    std::vector<int> moved(s.positions.size(), -1);
    for (int part = 0; part < 4; ++part)
    {
        // Start 0 is implied, so the body adds none. Without a swatch the trim, the caps and the
        // screen each add one, making four sub-meshes; with a swatch only the screen does, making
        // two.
        if (part > 0 && (swatch == nullptr || part == kScreen))
            packed.subMeshStarts.push_back(uint32_t(packed.indices.size()));
        for (uint16_t index : b.parts[part])
        {
            if (moved[index] < 0)
            {
                moved[index] = int(packed.positions.size());
                Vector2f uv = s.uv[index];
                if (swatch != nullptr && part != kScreen)
                    uv = part == kBody ? swatch->body : part == kTrim ? swatch->trim : swatch->caps;
                AddVertex(packed, s.positions[index], s.normals[index], uv);
            }
            packed.indices.push_back(uint16_t(moved[index]));
        }
    }
    // Has to wait until the packing is done: the copy carries no tangents over, and a swatch
    // changes the UVs they are derived from.
    ComputeTangents(packed);
    source = packed;
    return true;
}

bool MakePrimitiveSource(int pathID, MeshSource& source, const char*& name)
{
    for (const Primitive& primitive : kPrimitives)
        if (primitive.pathID == pathID)
        {
            // The builders append, so anything left in the caller's source has to go first. For an
            // unknown path ID neither source nor name is touched. name points to a string literal
            // and needs no freeing.
            source = MeshSource();
            primitive.make(source);
            ComputeTangents(source);
            name = primitive.name;
            return true;
        }
    return false;
}

void AppendBuiltinMeshAssets(std::vector<BuiltinAsset>& assets)
{
    // The primitives share one maker function, which finds its shape again by the path ID. Nothing
    // is built here.
    for (const Primitive& primitive : kPrimitives)
        assets.push_back({primitive.pathID, MakePrimitiveAsset});
}

/*
 * Turns level geometry into the byte block that LoadDataSet accepts. BakeDataSet refuses bad input
 * first, writes the header and the object, gate and triangle records, then casts segments from
 * sample points in each cell to sample points on each object to fill the bit sets. Size and
 * checksum are written last, once all the bytes are there. The order and width of the writes are
 * the format itself, so they must stay in step with the offsets the loader computes.
 */
#include "External/OcclusionKit/OcclusionKit.h"
#include "External/OcclusionKit/OcclusionKitInternal.h"

#include <cmath>

namespace OcclusionKit
{
using namespace Detail;

namespace
{
// Cell samples keep 1% of the cell from its faces, so that a wall on a cell
// boundary hides what lies beyond it from both sides.
const float kCellInset = 0.01f;

bool Finite3(const float v[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool FiniteTriangle(const Triangle& t)
{
    return Finite3(t.a) && Finite3(t.b) && Finite3(t.c);
}

// The object's sample points: its 3 x 3 x 3 lattice, drawn in by 1% of each
// extent so that points on a face are not hidden by the face's own wall.
struct SamplePoints
{
    // Wrapped in a struct because a plain array cannot be the element type of a std::vector.
    float points[27][3];
};

// IsBoxVisible builds the same lattice for its box, with the same 1% inset. An axis from 0 to 10
// is sampled at 0.1, 5 and 9.9; a flat axis has extent 0 and gives the same coordinate three
// times.
void ObjectSamples(const BakeObject& object, float points[27][3])
{
    for (int i = 0; i < 27; ++i)
    {
        const int steps[3] = {i % 3, (i / 3) % 3, i / 9};
        for (int axis = 0; axis < 3; ++axis)
        {
            const float extent = object.max[axis] - object.min[axis];
            const float inset = extent * 0.01f;
            points[i][axis] = object.min[axis] + inset + (extent - 2.0f * inset) * 0.5f * float(steps[axis]);
        }
    }
}

// Faces count as inside, and a NaN coordinate would pass, as both comparisons are then false.
bool Contains(const BakeObject& object, const float p[3])
{
    for (int axis = 0; axis < 3; ++axis)
        if (p[axis] < object.min[axis] || p[axis] > object.max[axis])
            return false;
    return true;
}
} // namespace

// The work grows as cells * objects * samplesPerAxis cubed * 27 * triangles, so raising
// samplesPerAxis from 3 to 4 takes 64 eye points per cell in place of 27. Input that is refused
// yields an empty vector.
std::vector<uint8_t> BakeDataSet(const BakeInput& input)
{
    std::vector<uint8_t> out;
    uint64_t cells = 1;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!std::isfinite(input.origin[axis]) || !std::isfinite(input.cellSize[axis]) ||
            !(input.cellSize[axis] > 0.0f) || input.cellCount[axis] == 0)
            return out;
        cells *= input.cellCount[axis];
    }
    size_t gateTriangles = 0;
    for (const BakeGate& gate : input.gates)
    {
        gateTriangles += gate.triangles.size();
        for (const Triangle& t : gate.triangles)
            if (!FiniteTriangle(t))
                return out;
    }
    for (const Triangle& t : input.occluders)
        if (!FiniteTriangle(t))
            return out;
    for (const BakeObject& object : input.objects)
        for (int axis = 0; axis < 3; ++axis)
            if (!std::isfinite(object.min[axis]) || !std::isfinite(object.max[axis]) ||
                object.min[axis] > object.max[axis])
                return out;
    const uint64_t triangleCount = uint64_t(input.occluders.size()) + gateTriangles;
    // At least 2 samples are needed because the eye position below divides by s - 1.
    if (cells > kMaxCells || input.objects.size() > kMaxObjects || input.gates.size() > kMaxGates ||
        triangleCount > kMaxTriangles || input.samplesPerAxis < 2)
        return out;

    const uint32_t objectCount = uint32_t(input.objects.size());
    const uint32_t gateCount = uint32_t(input.gates.size());
    const uint32_t words = (objectCount + 31) / 32;

    out.insert(out.end(), {'O', 'C', 'K', 'V'});
    WriteU32(out, kVersion);
    // PutU32 overwrites bytes 8 and 12 at the end; the zeros hold the places so that later fields
    // land at their proper offsets.
    WriteU32(out, 0); // size, filled in below
    WriteU32(out, 0); // checksum, filled in below
    for (int axis = 0; axis < 3; ++axis)
        WriteF32(out, input.origin[axis]);
    for (int axis = 0; axis < 3; ++axis)
        WriteF32(out, input.cellSize[axis]);
    for (int axis = 0; axis < 3; ++axis)
        WriteU32(out, input.cellCount[axis]);
    WriteU32(out, objectCount);
    WriteU32(out, gateCount);
    WriteU32(out, uint32_t(triangleCount));
    WriteU32(out, uint32_t(input.occluders.size()));

    for (const BakeObject& object : input.objects)
    {
        WriteU32(out, object.userIndex);
        for (int axis = 0; axis < 3; ++axis)
            WriteF32(out, object.min[axis]);
        for (int axis = 0; axis < 3; ++axis)
            WriteF32(out, object.max[axis]);
    }
    // Gate triangles are numbered on from the occluders. With 5 occluders and gates of 2 and 3
    // triangles, the gates start at 5 and 7. The triangles must be written below in this same
    // order.
    uint32_t first = uint32_t(input.occluders.size());
    for (const BakeGate& gate : input.gates)
    {
        WriteU32(out, gate.userIndex);
        WriteU32(out, first);
        WriteU32(out, uint32_t(gate.triangles.size()));
        first += uint32_t(gate.triangles.size());
    }
    // Only the nine corner coordinates are stored; owner serves the bake alone.
    auto writeTriangle = [&out](const Triangle& t) {
        for (const float* corner : {t.a, t.b, t.c})
            for (int axis = 0; axis < 3; ++axis)
                WriteF32(out, corner[axis]);
    };
    for (const Triangle& t : input.occluders)
        writeTriangle(t);
    for (const BakeGate& gate : input.gates)
        for (const Triangle& t : gate.triangles)
            writeTriangle(t);

    // Worked out before any segment is cast, so a result too large for the 32-bit size field is
    // refused early. The literals are the record sizes that the loader also uses.
    const uint64_t byteSize = kHeaderSize + uint64_t(objectCount) * 28 + uint64_t(gateCount) * 12 +
                              triangleCount * 36 + cells * (1 + uint64_t(gateCount)) * words * 4;
    if (byteSize > 0xFFFFFFFFu)
        return {};

    std::vector<SamplePoints> targets(objectCount);
    for (uint32_t i = 0; i < objectCount; ++i)
        ObjectSamples(input.objects[i], targets[i].points);

    const int s = input.samplesPerAxis;
    // Holds one cell at a time: words 0 to words - 1 are the visible set, and gate g's set starts
    // at word (1 + g) * words.
    std::vector<uint32_t> sets(size_t(1 + gateCount) * words);
    std::vector<uint8_t> crosses(gateCount);
    std::vector<uint8_t> dependsOn(gateCount);
    // x must be the innermost loop, as QueryPortalVisibility numbers cells with x fastest.
    for (uint32_t z = 0; z < input.cellCount[2]; ++z)
        for (uint32_t y = 0; y < input.cellCount[1]; ++y)
            for (uint32_t x = 0; x < input.cellCount[0]; ++x)
            {
                std::fill(sets.begin(), sets.end(), 0u);
                const uint32_t index[3] = {x, y, z};
                for (uint32_t object = 0; object < objectCount; ++object)
                {
                    bool visible = false;
                    // Each gate counts as needed until some clear segment is found that does not
                    // cross it.
                    std::fill(dependsOn.begin(), dependsOn.end(), uint8_t(1));
                    for (int sample = 0; sample < s * s * s; ++sample)
                    {
                        const int steps[3] = {sample % s, (sample / s) % s, sample / (s * s)};
                        float eye[3];
                        // Steps spread evenly between the two insets: with 3 samples in a cell of
                        // size 1 at the origin, an axis is sampled at 0.01, 0.5 and 0.99.
                        for (int axis = 0; axis < 3; ++axis)
                            eye[axis] = input.origin[axis] +
                                        input.cellSize[axis] * (float(index[axis]) + kCellInset +
                                                                (1.0f - 2.0f * kCellInset) * float(steps[axis]) /
                                                                    float(s - 1));
                        // An eye within the object's box sees it without passing any gate, so all
                        // dependence is dropped and further samples could change nothing.
                        if (Contains(input.objects[object], eye))
                        {
                            visible = true;
                            std::fill(dependsOn.begin(), dependsOn.end(), uint8_t(0));
                            break;
                        }
                        for (const float* target : targets[object].points)
                        {
                            bool blocked = false;
                            for (const Triangle& t : input.occluders)
                            {
                                // Without this, an object's own walls would hide the sample points
                                // that lie just inside them.
                                if (t.owner == int(object))
                                    continue;
                                if (SegmentHitsTriangle(eye, target, t))
                                {
                                    blocked = true;
                                    break;
                                }
                            }
                            if (blocked)
                                continue;
                            // The search goes on after the first clear segment, because a later
                            // one may avoid a gate that this one crosses.
                            visible = true;
                            for (uint32_t g = 0; g < gateCount; ++g)
                            {
                                crosses[g] = 0;
                                for (const Triangle& t : input.gates[g].triangles)
                                    if (SegmentHitsTriangle(eye, target, t))
                                    {
                                        crosses[g] = 1;
                                        break;
                                    }
                                // A single segment that misses the gate clears the flag for good.
                                // If one clear segment crosses gates 0 and 1 and another crosses
                                // only 1, only gate 1 stays set.
                                dependsOn[g] = uint8_t(dependsOn[g] & crosses[g]);
                            }
                        }
                    }
                    // An object that was never seen still has all its dependsOn flags at 1, so it
                    // must be skipped before they are written out as gate sets.
                    if (!visible)
                        continue;
                    const uint32_t bit = 1u << (object % 32);
                    sets[object / 32] |= bit;
                    // Gate sets are therefore subsets of the visible set. For object 37, words = 2
                    // and g = 0, the bit goes to word 1 * 2 + 1 = 3, bit 5.
                    for (uint32_t g = 0; g < gateCount; ++g)
                        if (dependsOn[g] != 0)
                            sets[size_t(1 + g) * words + object / 32] |= bit;
                }
                // Written for every cell, even when all words are zero, because the loader finds a
                // cell by multiplication alone.
                for (uint32_t word : sets)
                    WriteU32(out, word);
            }

    PutU32(out.data() + 8, uint32_t(out.size()));
    // Must come after the last write to the body, since it covers everything from byte 16 on; the
    // size field lies before that and does not affect it.
    PutU32(out.data() + 12, Crc32(out.data() + 16, out.size() - 16));
    return out;
}
} // namespace OcclusionKit

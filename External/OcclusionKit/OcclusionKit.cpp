/*
 * Checks a baked byte block, keeps a copy of it, and answers visibility questions from it.
 * LoadDataSet decodes boxes and triangles into vectors, while the cell bit sets stay in the copied
 * bytes and are read by offset. QueryPortalVisibility combines the camera cell's set with the
 * closed gates and the camera planes, then records that camera in the attached WorkingMemory.
 * IsBoxVisible works from this record, so it needs InitWorkingMemory, AttachWorkingMemory and a
 * query before it. Query and WorkingMemory hold plain pointers to the DataSet and the gate bits,
 * so both must outlive them.
 */
#include "External/OcclusionKit/OcclusionKit.h"
#include "External/OcclusionKit/OcclusionKitInternal.h"

#include <cmath>
#include <new>

namespace OcclusionKit
{
using namespace Detail;

namespace
{
// These sizes follow the record layouts: 4 + 6 * 4 = 28 bytes for an object, 3 * 4 = 12 for a
// gate, 9 * 4 = 36 for a triangle. BakeDataSet writes the same layouts and repeats the sizes as
// literals, so a change here must be made there too.
const size_t kObjectRecordSize = 28;
const size_t kGateRecordSize = 12;
const size_t kTriangleRecordSize = 36;
// InitWorkingMemory stamps this value and IsBoxVisible compares it before it uses any other field
// of the record.
const uint32_t kWorkingMemoryMagic = 0x4F434B57; // "WKCO"
} // namespace

struct DataSet
{
    // Owned copy of the whole block, header included; the four offsets below count from its first
    // byte.
    std::vector<uint8_t> bytes;
    float origin[3];
    float cellSize[3];
    uint32_t cellCount[3];
    uint32_t objectCount;
    uint32_t gateCount;
    uint32_t triangleCount;
    uint32_t occluderCount;
    // Rounded up, so 33 objects need (33 + 31) / 32 = 2 words; unused high bits of the last word
    // are never looked at, because queries stop at objectCount.
    uint32_t words; // per bit set
    size_t objectsOffset;
    size_t gatesOffset;
    size_t trianglesOffset;
    size_t cellsOffset;
    // Decoded for the queries.
    std::vector<Triangle> triangles;
    // Object i starts at element i * 6, with three minimum values and then three maximum values,
    // so bounds and bounds + 3 can go straight to BoxMeetsPlanes.
    std::vector<float> objectBounds; // min, max per object
};

struct Query
{
    // Borrowed, like the two pointers below; DestroyQuery frees none of them.
    const DataSet* data;
    WorkingMemory* memory;
    const uint8_t* closedGates; // bit per gate, or null (all open)
    std::vector<uint32_t> scratch;
};

// Lives in the caller's buffer; the camera of the last query.
struct alignas(16) WorkingMemory
{
    uint32_t magic;
    // False until QueryPortalVisibility has filled in the fields below; IsBoxVisible answers false
    // while it is unset.
    bool hasCamera;
    const DataSet* data;
    // A pointer to the live bits and not a snapshot: a SetGateState call after the query already
    // changes what IsBoxVisible sees.
    const uint8_t* closedGates;
    float planes[6 + kMaxExtraPlanes][4];
    int planeCount;
    float position[3];
};
// InitWorkingMemory compares the buffer with the public constant alone, so this assertion is what
// ties that constant to the real size of the record when fields are added.
static_assert(sizeof(WorkingMemory) <= kWorkingMemorySize, "working memory record fits the caller's buffer");

namespace Detail
{
// Table-driven CRC-32 in the reflected form, one byte per step. The loader and the baker both call
// it, so any change to it makes existing data sets fail their checksum.
uint32_t Crc32(const uint8_t* bytes, size_t size)
{
    struct Table
    {
        uint32_t entries[256];
        Table()
        {
            for (uint32_t i = 0; i < 256; ++i)
            {
                uint32_t c = i;
                // Eight shifts give the remainder of one byte value; the polynomial is folded in
                // whenever the bit shifted out is 1.
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                entries[i] = c;
            }
        }
    };
    // Built once, on the first call, and only read afterwards.
    static const Table table;
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        crc = table.entries[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The test errs towards true: a box is rejected only when it lies wholly behind a single plane, so
// one near a corner of the frustum can pass while outside it. Only the sign of the distance
// matters, so planes need not have unit normals. For the plane (-1, 0, 0, 5), which keeps x <= 5,
// a box from x = 6 to 8 uses its corner at 6 and gets 5 - 6 = -1, which rejects it.
bool BoxMeetsPlanes(const float boxMin[3], const float boxMax[3], const float (*planes)[4], int planeCount)
{
    for (int i = 0; i < planeCount; ++i)
    {
        // The box corner farthest along the plane's normal.
        float distance = planes[i][3];
        for (int axis = 0; axis < 3; ++axis)
            distance += planes[i][axis] * (planes[i][axis] >= 0.0f ? boxMax[axis] : boxMin[axis]);
        if (distance < 0.0f)
            return false;
    }
    return true;
}

// Each plane is the matrix's last row plus or minus one of the first three, which states -w <= x
// <= w in clip space, and likewise for y and z. For p = 3, row is 1 and sign is -1, giving w - y
// >= 0.
void ExtractPlanes(const float m[16], float planes[6][4])
{
    // Row i of the matrix is (m[i], m[4 + i], m[8 + i], m[12 + i]).
    for (int p = 0; p < 6; ++p)
    {
        const int row = p / 2;
        const float sign = (p % 2) == 0 ? 1.0f : -1.0f;
        for (int c = 0; c < 4; ++c)
            planes[p][c] = m[c * 4 + 3] + sign * m[c * 4 + row];
    }
}
} // namespace Detail

// The checks run from cheap to costly, and each one makes the next reads valid: the length before
// the header, the exact size before the checksum, the counts before the offsets, and the total
// size before any record is touched.
DataSet* LoadDataSet(const void* bytesIn, size_t size, const char** error)
{
    const char* reason = nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(bytesIn);
    // Returning the null pointer from here lets each failed check report its reason and leave in
    // one statement.
    auto refuse = [&](const char* why) -> DataSet* {
        if (error != nullptr)
            *error = why;
        return nullptr;
    };
    if (bytes == nullptr || size < kHeaderSize)
        return refuse("occlusion data is shorter than its header");
    if (std::memcmp(bytes, "OCKV", 4) != 0)
        return refuse("occlusion data has no data-set signature");
    if (ReadU32(bytes + 4) != kVersion)
        return refuse("occlusion data has an unknown version");
    // The size must match exactly, so both a truncated block and one with trailing bytes are
    // refused.
    if (ReadU32(bytes + 8) != size)
        return refuse("occlusion data size does not match its header");
    // The sum starts at byte 16, after the checksum field itself; the three fields before that one
    // have just been compared directly.
    if (ReadU32(bytes + 12) != Crc32(bytes + 16, size - 16))
        return refuse("occlusion data checksum does not match");

    // The header is gathered in a local DataSet, so refusals up to the size check have nothing to
    // free.
    DataSet header;
    for (int i = 0; i < 3; ++i)
    {
        header.origin[i] = ReadF32(bytes + 16 + 4 * i);
        header.cellSize[i] = ReadF32(bytes + 28 + 4 * i);
        header.cellCount[i] = ReadU32(bytes + 40 + 4 * i);
        // Written as !(x > 0) so that NaN fails as well as zero and negative sizes.
        if (!std::isfinite(header.origin[i]) || !std::isfinite(header.cellSize[i]) || !(header.cellSize[i] > 0.0f))
            reason = "occlusion data has a bad grid";
        if (header.cellCount[i] == 0 || header.cellCount[i] > kMaxCells)
            reason = "occlusion data has a bad grid";
    }
    if (reason != nullptr)
        return refuse(reason);
    // Each count is already at most 2^20, so the product of three is at most 2^60 and cannot wrap
    // in 64 bits.
    const uint64_t cells = uint64_t(header.cellCount[0]) * header.cellCount[1] * header.cellCount[2];
    header.objectCount = ReadU32(bytes + 52);
    header.gateCount = ReadU32(bytes + 56);
    header.triangleCount = ReadU32(bytes + 60);
    header.occluderCount = ReadU32(bytes + 64);
    if (cells > kMaxCells || header.objectCount > kMaxObjects || header.gateCount > kMaxGates ||
        header.triangleCount > kMaxTriangles || header.occluderCount > header.triangleCount)
        return refuse("occlusion data counts are out of range");
    header.words = (header.objectCount + 31) / 32;
    header.objectsOffset = kHeaderSize;
    header.gatesOffset = header.objectsOffset + size_t(header.objectCount) * kObjectRecordSize;
    header.trianglesOffset = header.gatesOffset + size_t(header.gateCount) * kGateRecordSize;
    header.cellsOffset = header.trianglesOffset + size_t(header.triangleCount) * kTriangleRecordSize;
    // Every cell stores one set for itself and one per gate. With 33 objects and 2 gates, words is
    // 2 and a cell takes 3 * 2 * 4 = 24 bytes.
    const uint64_t expected =
        uint64_t(header.cellsOffset) + cells * (1 + uint64_t(header.gateCount)) * header.words * 4;
    // This equality is what keeps the record reads below, and later CellBits, within the block,
    // since all of them are bounded by the same counts.
    if (expected != size)
        return refuse("occlusion data size does not match its counts");

    DataSet* data = new (std::nothrow) DataSet(header);
    if (data == nullptr)
        return refuse("occlusion data does not fit in memory");
    data->objectBounds.resize(size_t(header.objectCount) * 6);
    for (uint32_t i = 0; i < header.objectCount; ++i)
    {
        const uint8_t* record = bytes + header.objectsOffset + i * kObjectRecordSize;
        for (int k = 0; k < 6; ++k)
        {
            const float value = ReadF32(record + 4 + 4 * k);
            if (!std::isfinite(value))
                reason = "occlusion data has a bad object box";
            data->objectBounds[i * 6 + size_t(k)] = value;
        }
        // Equal minimum and maximum are accepted, so a flat or point-sized box is valid.
        for (int axis = 0; axis < 3; ++axis)
            if (data->objectBounds[i * 6 + size_t(axis)] > data->objectBounds[i * 6 + 3 + size_t(axis)])
                reason = "occlusion data has a bad object box";
    }
    for (uint32_t g = 0; g < header.gateCount && reason == nullptr; ++g)
    {
        const uint8_t* record = bytes + header.gatesOffset + g * kGateRecordSize;
        // Held in 64 bits so that first + count cannot wrap round and pass the range check.
        const uint64_t first = ReadU32(record + 4);
        const uint64_t count = ReadU32(record + 8);
        // A gate without triangles is accepted, even with first equal to the triangle count.
        if (first < header.occluderCount || first + count > header.triangleCount)
            reason = "occlusion data has a gate outside its triangles";
    }
    // The owner of a triangle is not part of the format, so it keeps its default of -1 here; box
    // tests at run time therefore exempt no object from its own surface.
    data->triangles.resize(header.triangleCount);
    for (uint32_t t = 0; t < header.triangleCount && reason == nullptr; ++t)
    {
        const uint8_t* record = bytes + header.trianglesOffset + t * kTriangleRecordSize;
        Triangle& triangle = data->triangles[t];
        float* corners[3] = {triangle.a, triangle.b, triangle.c};
        for (int k = 0; k < 9; ++k)
        {
            const float value = ReadF32(record + 4 * k);
            if (!std::isfinite(value))
                reason = "occlusion data has a bad triangle";
            corners[k / 3][k % 3] = value;
        }
    }
    // Faults found in the records are gathered in reason, so the new DataSet is freed in one
    // place.
    if (reason != nullptr)
    {
        delete data;
        return refuse(reason);
    }
    // The caller's buffer is not referred to after this copy and may be freed once the call
    // returns.
    data->bytes.assign(bytes, bytes + size);
    if (error != nullptr)
        *error = nullptr;
    return data;
}

void ReleaseDataSet(DataSet* data)
{
    delete data;
}

size_t GetByteSize(const DataSet* data)
{
    return data != nullptr ? data->bytes.size() : 0;
}

const uint8_t* GetBytes(const DataSet* data)
{
    return data != nullptr ? data->bytes.data() : nullptr;
}

int GetStaticObjectCount(const DataSet* data)
{
    return data != nullptr ? int(data->objectCount) : 0;
}

int GetGateCount(const DataSet* data)
{
    return data != nullptr ? int(data->gateCount) : 0;
}

int GetStaticObjectUserIndex(const DataSet* data, int index)
{
    // The sign is tested before the cast, because -1 turned into uint32_t would be a huge index.
    if (data == nullptr || index < 0 || uint32_t(index) >= data->objectCount)
        return -1;
    return int(ReadU32(data->bytes.data() + data->objectsOffset + size_t(index) * kObjectRecordSize));
}

int GetGateUserIndex(const DataSet* data, int gate)
{
    if (data == nullptr || gate < 0 || uint32_t(gate) >= data->gateCount)
        return -1;
    return int(ReadU32(data->bytes.data() + data->gatesOffset + size_t(gate) * kGateRecordSize));
}

size_t GetGateStateBufferSize(const DataSet* data)
{
    // One bit per gate, rounded up to whole bytes: 9 gates need 2 bytes, and no gates need 0.
    return data != nullptr ? (size_t(data->gateCount) + 7) / 8 : 0;
}

// The new query has no working memory and treats all gates as open until AttachWorkingMemory and
// ApplyGateStates are called.
Query* CreateQuery(const DataSet* data)
{
    if (data == nullptr)
        return nullptr;
    Query* query = new Query;
    query->data = data;
    query->memory = nullptr;
    query->closedGates = nullptr;
    // Sized once for this data set, so QueryPortalVisibility can fill it without allocating on
    // each call.
    query->scratch.resize(data->words);
    return query;
}

void DestroyQuery(Query* query)
{
    delete query;
}

void AttachWorkingMemory(Query* query, WorkingMemory* memory)
{
    if (query != nullptr)
        query->memory = memory;
}

WorkingMemory* InitWorkingMemory(void* buffer, size_t size)
{
    if (buffer == nullptr || size < kWorkingMemorySize || (reinterpret_cast<uintptr_t>(buffer) % 16) != 0)
        return nullptr;
    // The record lives inside the caller's buffer and owns nothing, so it is never deleted; it is
    // gone when the buffer is. Planes and position stay unset until the first query, which is why
    // hasCamera must start false.
    WorkingMemory* memory = new (buffer) WorkingMemory;
    memory->magic = kWorkingMemoryMagic;
    memory->hasCamera = false;
    memory->data = nullptr;
    memory->closedGates = nullptr;
    memory->planeCount = 0;
    return memory;
}

GateStateView MakeGateStateView(void* zeroedBuffer, int gateCount)
{
    GateStateView view;
    view.bits = static_cast<uint8_t*>(zeroedBuffer);
    // A null buffer gives a view of zero gates, so the range checks in SetGateState and IsGateOpen
    // keep them from reaching bits.
    view.gateCount = zeroedBuffer != nullptr && gateCount > 0 ? gateCount : 0;
    return view;
}

// Gate 10 is bit 2 of byte 1, since 10 >> 3 = 1 and 10 & 7 = 2. Opening clears the bit and closing
// sets it; an index out of range changes nothing.
void SetGateState(GateStateView& view, int gate, bool open)
{
    if (gate < 0 || gate >= view.gateCount)
        return;
    const uint8_t bit = uint8_t(1u << (gate & 7));
    if (open)
        view.bits[gate >> 3] &= uint8_t(~bit);
    else
        view.bits[gate >> 3] |= bit;
}

bool IsGateOpen(const GateStateView& view, int gate)
{
    if (gate < 0 || gate >= view.gateCount)
        return true;
    return (view.bits[gate >> 3] & (1u << (gate & 7))) == 0;
}

void ApplyGateStates(Query* query, const GateStateView& view)
{
    if (query == nullptr)
        return;
    // A view over fewer gates than the data set holds leaves the rest open.
    query->closedGates = view.gateCount >= int(query->data->gateCount) ? view.bits : nullptr;
}

namespace
{
bool IsGateClosed(const uint8_t* closedGates, uint32_t gate)
{
    return closedGates != nullptr && (closedGates[gate >> 3] & (1u << (gate & 7))) != 0;
}

// The sets of one cell lie side by side: set 0 is the cell's own and set 1 + g belongs to gate g.
// With 2 gates and 3 words, cell 4 and set 1 give word (4 * 3 + 1) * 3 = 39, which is byte 156
// past cellsOffset.
const uint8_t* CellBits(const DataSet& data, uint64_t cell, uint32_t set)
{
    return data.bytes.data() + data.cellsOffset + ((cell * (1 + data.gateCount) + set) * data.words) * 4;
}
} // namespace

int QueryPortalVisibility(Query* query, int /*mode*/, IndexList& list, const QueryCamera& camera)
{
    // Cleared before the null check, so a null query still leaves an empty list behind.
    list.count = 0;
    if (query == nullptr)
        return 0;
    const DataSet& data = *query->data;
    float planes[6 + kMaxExtraPlanes][4];
    ExtractPlanes(camera.worldToClip, planes);
    int planeCount = 6;
    // Extra planes beyond kMaxExtraPlanes are ignored, which keeps the writes inside the local
    // array.
    for (int i = 0; i < camera.extraPlaneCount && i < kMaxExtraPlanes; ++i, ++planeCount)
        std::memcpy(planes[planeCount], camera.extraPlanes[i], sizeof(planes[0]));

    // The camera's cell; outside the grid every object is a candidate.
    bool inside = true;
    uint64_t cell = 0;
    uint64_t stride = 1;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float f = (camera.position[axis] - data.origin[axis]) / data.cellSize[axis];
        // The negated comparison also sends a NaN position outside the grid, before it could be
        // converted to an integer.
        if (!(f >= 0.0f) || f >= float(data.cellCount[axis]))
        {
            inside = false;
            break;
        }
        uint64_t c = uint64_t(f);
        if (c >= data.cellCount[axis])
            c = data.cellCount[axis] - 1;
        // x runs fastest, matching the order in which BakeDataSet writes cells. In a grid of 4 x 3
        // x 2, cell (2, 1, 1) is 2 + 1 * 4 + 1 * 12 = 18.
        cell += c * stride;
        stride *= data.cellCount[axis];
    }
    std::vector<uint32_t>& visible = query->scratch;
    // The set is copied because the gate pass below clears bits in it, and the stored bytes must
    // stay unchanged.
    for (uint32_t w = 0; w < data.words; ++w)
        visible[w] = inside ? ReadU32(CellBits(data, cell, 0) + 4 * w) : 0xFFFFFFFFu;
    // Outside the grid there are no gate sets to subtract, so closed gates hide nothing from this
    // list there.
    if (inside)
    {
        for (uint32_t g = 0; g < data.gateCount; ++g)
        {
            if (!IsGateClosed(query->closedGates, g))
                continue;
            const uint8_t* through = CellBits(data, cell, 1 + g);
            // Removes what depends on this one gate. An object seen through either of two gates
            // depends on neither, so it stays listed even when both are closed.
            for (uint32_t w = 0; w < data.words; ++w)
                visible[w] &= ~ReadU32(through + 4 * w);
        }
    }
    for (uint32_t i = 0; i < data.objectCount; ++i)
    {
        // Object 37 is bit 5 of word 1.
        if ((visible[i / 32] & (1u << (i % 32))) == 0)
            continue;
        const float* bounds = &data.objectBounds[size_t(i) * 6];
        if (!BoxMeetsPlanes(bounds, bounds + 3, planes, planeCount))
            continue;
        // A full list ends the search, so the objects kept are those with the lowest indices, and
        // a returned count equal to the capacity may mean that more were visible.
        if (list.count >= list.capacity)
            break;
        list.indices[list.count++] = int32_t(i);
    }

    // Recorded even when the list is empty or was cut short, so box tests always follow the latest
    // camera.
    if (WorkingMemory* memory = query->memory)
    {
        memory->hasCamera = true;
        memory->data = &data;
        memory->closedGates = query->closedGates;
        std::memcpy(memory->planes, planes, sizeof(planes));
        memory->planeCount = planeCount;
        std::memcpy(memory->position, camera.position, sizeof(memory->position));
    }
    return list.count;
}

// The answer does not depend on the query's state, because QueryPortalVisibility adds no object
// that failed BoxMeetsPlanes.
bool IsResultFrustumTested(const Query* query)
{
    return query != nullptr;
}

// The cheap tests come first: the planes, then an eye inside the box, and only then up to 27
// segments against the triangles. It uses no cell sets, so it also works for a camera outside the
// grid.
bool IsBoxVisible(const WorkingMemory* memory, const float boxMin[3], const float boxMax[3])
{
    if (memory == nullptr || memory->magic != kWorkingMemoryMagic || !memory->hasCamera)
        return false;
    if (!BoxMeetsPlanes(boxMin, boxMax, memory->planes, memory->planeCount))
        return false;
    const float* eye = memory->position;
    bool eyeInside = true;
    for (int axis = 0; axis < 3; ++axis)
        eyeInside = eyeInside && eye[axis] >= boxMin[axis] && eye[axis] <= boxMax[axis];
    // A camera within the box, or on its faces, sees it whatever walls stand between it and the
    // sample points.
    if (eyeInside)
        return true;
    const DataSet& data = *memory->data;
    // The box's lattice of 3 x 3 x 3 points, drawn in slightly so that a
    // box resting on a wall is not hidden by the wall it touches.
    for (int i = 0; i < 27; ++i)
    {
        float point[3];
        // The index is split into base-3 digits, x lowest: i = 14 gives steps (2, 1, 1). On an
        // axis from 0 to 10 the inset is 0.1, so steps 0, 1 and 2 fall at 0.1, 5 and 9.9.
        const int steps[3] = {i % 3, (i / 3) % 3, i / 9};
        for (int axis = 0; axis < 3; ++axis)
        {
            const float extent = boxMax[axis] - boxMin[axis];
            const float inset = extent * 0.01f;
            point[axis] = boxMin[axis] + inset + (extent - 2.0f * inset) * 0.5f * float(steps[axis]);
        }
        bool blocked = false;
        for (uint32_t t = 0; t < data.triangleCount && !blocked; ++t)
        {
            if (t >= data.occluderCount)
            {
                // A gate's triangle hides only while its gate is closed.
                bool closed = false;
                for (uint32_t g = 0; g < data.gateCount && !closed; ++g)
                {
                    const uint8_t* record = data.bytes.data() + data.gatesOffset + g * kGateRecordSize;
                    const uint32_t first = ReadU32(record + 4);
                    // Comparing t - first with the count, after t >= first, avoids adding two
                    // 32-bit values. A gate with first 10 and count 4 owns triangles 10 to 13.
                    if (t >= first && t - first < ReadU32(record + 8))
                        closed = IsGateClosed(memory->closedGates, g);
                }
                if (!closed)
                    continue;
            }
            blocked = SegmentHitsTriangle(eye, point, data.triangles[t]);
        }
        // One point in clear view settles the answer; a hidden box is the costly case, as all 27
        // points must be found blocked.
        if (!blocked)
            return true;
    }
    return false;
}

// The baker and the run-time box test share this routine, so a change to its tolerances affects
// both. Triangles block from either side, since only the size of det is checked and not its sign.
bool SegmentHitsTriangle(const float p[3], const float q[3], const Triangle& triangle)
{
    // Moller-Trumbore over the segment p + t (q - p), 0 < t < 1.
    const float kEpsilon = 1e-7f;
    float dir[3], e1[3], e2[3];
    for (int i = 0; i < 3; ++i)
    {
        dir[i] = q[i] - p[i];
        e1[i] = triangle.b[i] - triangle.a[i];
        e2[i] = triangle.c[i] - triangle.a[i];
    }
    const float h[3] = {dir[1] * e2[2] - dir[2] * e2[1], dir[2] * e2[0] - dir[0] * e2[2],
                        dir[0] * e2[1] - dir[1] * e2[0]};
    const float det = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
    // A determinant near zero means that the segment runs parallel to the triangle or that the
    // triangle has no area; leaving here also avoids dividing by it.
    if (std::fabs(det) < kEpsilon)
        return false;
    const float inv = 1.0f / det;
    const float s[3] = {p[0] - triangle.a[0], p[1] - triangle.a[1], p[2] - triangle.a[2]};
    const float u = inv * (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]);
    if (u < 0.0f || u > 1.0f)
        return false;
    const float qv[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const float v = inv * (dir[0] * qv[0] + dir[1] * qv[1] + dir[2] * qv[2]);
    // u and v are the weights of corners b and c. With u already at least 0, these two limits keep
    // the point on the near side of all three edges.
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = inv * (e2[0] * qv[0] + e2[1] * qv[1] + e2[2] * qv[2]);
    // The ends are cut off as a fraction of the length: on a segment 100 units long, a hit within
    // 0.001 of either end does not count, so a triangle touching an end point does not block it.
    return t > 1e-5f && t < 1.0f - 1e-5f;
}
} // namespace OcclusionKit

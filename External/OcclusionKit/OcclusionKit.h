// OcclusionKit: our visibility kit. A data set, baked ahead of time, holds
// the static objects of a level, the occluder triangles that hide them, the
// gates (portals that may be open or closed) and a regular grid of view
// cells; each cell keeps the set of static objects visible from somewhere
// inside it. At run time a query finds the camera's cell, takes its set
// (without what only a closed gate lets through), tests each listed object
// against the camera's planes and answers box tests for moving objects by
// rays against the occluders. It knows nothing of the engine: callers report
// its errors themselves.
//
//   const char* error = nullptr;
//   OcclusionKit::DataSet* data = OcclusionKit::LoadDataSet(bytes, size, &error);
//   OcclusionKit::Query* query = OcclusionKit::CreateQuery(data);
//   alignas(16) unsigned char memory[OcclusionKit::kWorkingMemorySize];
//   OcclusionKit::WorkingMemory* work = OcclusionKit::InitWorkingMemory(memory, sizeof(memory));
//   OcclusionKit::AttachWorkingMemory(query, work);
//   OcclusionKit::IndexList list = {indices, capacity, 0};
//   OcclusionKit::QueryPortalVisibility(query, 1, list, camera);
//   bool seen = OcclusionKit::IsBoxVisible(work, boxMin, boxMax);
//
// Data format, version 1. Every number is little-endian; floats are IEEE
// single precision. The header (68 bytes):
//
//   0  "OCKV"                      magic
//   4  u32 version                 1
//   8  u32 byte size               of the whole data set
//  12  u32 checksum                CRC-32 (IEEE) of every byte after this field
//  16  f32 origin[3]               the grid's minimum corner
//  28  f32 cellSize[3]             each > 0
//  40  u32 cellCount[3]            each >= 1, product <= kMaxCells
//  52  u32 objectCount N           <= kMaxObjects
//  56  u32 gateCount G             <= kMaxGates
//  60  u32 triangleCount T         <= kMaxTriangles
//  64  u32 occluderTriangleCount O <= T
//
// followed by
//
//   N objects:   u32 user index, f32 min[3], f32 max[3]        (28 bytes each)
//   G gates:     u32 user index, u32 first triangle, u32 count (12 bytes each;
//                the range lies within triangles O .. T-1)
//   T triangles: f32 a[3], b[3], c[3]                          (36 bytes each;
//                the first O are occluders, the rest belong to gates)
//   cells:       for each cell (x fastest, then y, then z) 1 + G bit sets of
//                W = (N + 31) / 32 u32 words: the objects visible from the
//                cell, then for each gate the objects seen from the cell only
//                through that gate.
//
// A loader checks the magic, version, size, checksum, every count and range
// and every float before it keeps anything; a damaged data set is refused.
//
// Gates: bit k of a gate-state buffer set means gate k is closed, so a zeroed
// buffer leaves every gate open. Not thread safe: one query per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace OcclusionKit
{
const uint32_t kVersion = 1;
const size_t kHeaderSize = 68;
const size_t kWorkingMemorySize = 34816;
const uint32_t kMaxCells = 1u << 20;
const uint32_t kMaxObjects = 1u << 20;
const uint32_t kMaxGates = 4096;
const uint32_t kMaxTriangles = 1u << 22;
// Planes beyond the six of the camera's world-to-clip matrix.
const int kMaxExtraPlanes = 10;

struct DataSet;
struct Query;
struct WorkingMemory;

// A view over a caller's zeroed gate-state buffer (GetGateStateBufferSize
// bytes).
struct GateStateView
{
    uint8_t* bits;
    int gateCount;
};

// The output of a visibility query: indices of visible static objects.
struct IndexList
{
    int32_t* indices;
    int capacity;
    int count;
};

// A camera for a query. Matrices are 4x4 floats in column-major order; a
// plane (nx, ny, nz, d) keeps the points where n . p + d >= 0.
struct QueryCamera
{
    float worldToClip[16];
    float position[3];
    float extraPlanes[kMaxExtraPlanes][4];
    int extraPlaneCount;
    int flags; // reserved, 0
};

// Loads a copy of the bytes; null when they are not a sound data set, with
// the reason in *error (a static text) when error is not null.
DataSet* LoadDataSet(const void* bytes, size_t size, const char** error);
void ReleaseDataSet(DataSet* data);

size_t GetByteSize(const DataSet* data);
// The data set's bytes as loaded.
const uint8_t* GetBytes(const DataSet* data);
int GetStaticObjectCount(const DataSet* data);
int GetGateCount(const DataSet* data);
// -1 for an index out of range.
int GetStaticObjectUserIndex(const DataSet* data, int index);
int GetGateUserIndex(const DataSet* data, int gate);
size_t GetGateStateBufferSize(const DataSet* data);

Query* CreateQuery(const DataSet* data);
void DestroyQuery(Query* query);
// Memory for the next queries; null detaches.
void AttachWorkingMemory(Query* query, WorkingMemory* memory);
// Null when the buffer is smaller than kWorkingMemorySize or not aligned to
// 16 bytes.
WorkingMemory* InitWorkingMemory(void* buffer, size_t size);

GateStateView MakeGateStateView(void* zeroedBuffer, int gateCount);
void SetGateState(GateStateView& view, int gate, bool open);
bool IsGateOpen(const GateStateView& view, int gate);
// The query reads the view's gates from now on (the view's buffer must stay).
void ApplyGateStates(Query* query, const GateStateView& view);

// Fills list with the static objects visible to the camera: those of its
// cell (every object when the camera is outside the grid) whose boxes meet
// its planes. The mode is kept for callers; every mode answers the same.
// Returns the count; a null query lists nothing. The attached
// working memory keeps the camera for IsBoxVisible.
int QueryPortalVisibility(Query* query, int mode, IndexList& list, const QueryCamera& camera);
// True: the listed objects have passed the camera's planes already.
bool IsResultFrustumTested(const Query* query);
// Whether a box is visible to the last query's camera: it meets the
// camera's planes and some point of it is seen past every occluder and
// closed gate. False before any query.
bool IsBoxVisible(const WorkingMemory* memory, const float boxMin[3], const float boxMax[3]);

// ---------------------------------------------------------------- baking

struct Triangle
{
    float a[3], b[3], c[3];
    // The static object whose own surface this is (its own triangles never
    // hide it), or -1.
    int owner = -1;
};

struct BakeObject
{
    uint32_t userIndex = 0;
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
};

struct BakeGate
{
    uint32_t userIndex = 0;
    std::vector<Triangle> triangles;
};

struct BakeInput
{
    float origin[3] = {0, 0, 0};
    float cellSize[3] = {1, 1, 1};
    uint32_t cellCount[3] = {1, 1, 1};
    std::vector<BakeObject> objects;
    std::vector<Triangle> occluders;
    std::vector<BakeGate> gates;
    // Sample points per cell axis, from near one face to near the other (at
    // least 2).
    int samplesPerAxis = 3;
};

// Bakes a data set: for every cell, an object counts as visible when a ray
// from one of the cell's sample points to one of the object's sample points
// meets no occluder (gates open); it depends on a gate when every such ray
// crosses that gate. Deterministic: the same input gives the same bytes.
// Empty when the input breaks the format's limits.
std::vector<uint8_t> BakeDataSet(const BakeInput& input);

// Whether the segment from p to q crosses the triangle (ends excluded).
bool SegmentHitsTriangle(const float p[3], const float q[3], const Triangle& triangle);
} // namespace OcclusionKit

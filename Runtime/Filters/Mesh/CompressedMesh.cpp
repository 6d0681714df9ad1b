/*
 * Packs mesh channels and rotation curves into bit streams of reduced precision and rebuilds them.
 * Floats are quantized over their own range, integers take the width of the largest value, and
 * quaternions take 32 bits. Compress and Decompress must agree on item counts and ordering, since
 * the counts alone tell which channels exist and whether a second UV set follows the first.
 * Decoding checks counts against byte sizes before it reads, because the bit reader itself does no
 * bounds checks. Curves use the same packers for key times, values and slopes.
 */
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Appends values lowest bit first, crossing byte boundaries freely. Writing 5 in 3 bits at
// position 6 sets bit 6 of byte 0 and bit 0 of byte 1. Bits are only ever set, so the buffer must
// already be zeroed and large enough.
class BitWriter
{
public:
    explicit BitWriter(dynamic_array<UInt8>& data) : m_Data(data) {}
    void Write(uint32_t value, int bits)
    {
        for (int b = 0; b < bits; ++b, ++m_Position)
            if ((value >> b) & 1u)
                m_Data[uint32_t(m_Position / 8)] |= UInt8(1u << (m_Position % 8));
    }

private:
    dynamic_array<UInt8>& m_Data;
    uint64_t m_Position = 0;
};

// Mirror of BitWriter, able to start at a given bit position. The caller must have shown that the
// bytes cover the bits it asks for, and must keep the array alive while reading.
class BitReader
{
public:
    BitReader(const dynamic_array<UInt8>& data, uint64_t position) : m_Data(data), m_Position(position) {}
    uint32_t Read(int bits)
    {
        uint32_t value = 0;
        for (int b = 0; b < bits; ++b, ++m_Position)
            if ((m_Data[uint32_t(m_Position / 8)] >> (m_Position % 8)) & 1u)
                value |= 1u << b;
        return value;
    }

private:
    const dynamic_array<UInt8>& m_Data;
    uint64_t m_Position;
};

// Rounds up to whole bytes and zeroes them, as BitWriter needs: three 9-bit values are 27 bits and
// take 4 bytes. On failure the array is left empty.
bool AllocateBits(dynamic_array<UInt8>& data, uint64_t bits)
{
    const uint64_t bytes = (bits + 7) / 8;
    data.clear();
    if (bytes > 0xFFFFFFFFull || !data.resize_initialized(uint32_t(bytes), 0))
    {
        data.clear();
        return false;
    }
    return true;
}

uint32_t MaxValue(int bits)
{
    // 32 is handled apart because shifting a 32-bit value by 32 is undefined.
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// Smallest width that holds the value: 5 gives 3 bits, 8 gives 4, and 0 gives 0, so a vector of
// zeros takes no bytes.
int BitsFor(uint32_t largest)
{
    if (largest == 0xFFFFFFFFu)
        return 32;
    int bits = 0;
    while (bits < 32 && (uint64_t(1) << bits) <= largest)
        ++bits;
    return bits;
}
} // namespace

bool PackedBitVector::IsConsistent(uint32_t numItems, uint32_t byteCount, uint32_t bitSize)
{
    if (bitSize > 32)
        return false;
    // Values of no bits take no bytes; their count is bounded on its own so
    // that a stored count cannot ask for unbounded memory.
    if (bitSize == 0)
        return numItems <= kMaxZeroBitItems;
    // Multiplied in 64 bits so that a huge stored count cannot wrap around. Ten items of 5 bits
    // need 50 bits, so 7 bytes pass and 6 do not.
    return uint64_t(numItems) * bitSize <= uint64_t(byteCount) * 8;
}

// Maps the smallest value to 0 and the largest to the highest code, truncating in between. With
// values from 0 to 10 in 8 bits, 5 becomes 0.5 x 255 = 127 and decodes to about 4.98.
// elementStride is in bytes, so interleaved vertex data can be packed in place.
void PackedBitVector::PackFloats(PackedFloatVector& vector, const float* source, int itemsPerElement,
                                 int elementStride, int elementCount, int bitSize, bool adaptive)
{
    float maximum = -std::numeric_limits<float>::infinity();
    float minimum = std::numeric_limits<float>::infinity();
    const uint8_t* base = reinterpret_cast<const uint8_t*>(source);
    auto item = [&](int element, int k) {
        float value;
        std::memcpy(&value, base + size_t(element) * size_t(elementStride) + size_t(k) * 4, 4);
        return value;
    };
    for (int e = 0; e < elementCount; ++e)
        for (int k = 0; k < itemsPerElement; ++k)
        {
            // The running bound is the first argument, so a NaN item compares false and leaves the
            // range alone.
            maximum = std::max(maximum, item(e, k));
            minimum = std::min(minimum, item(e, k));
        }
    vector.m_Range = maximum - minimum;
    vector.m_Start = minimum;
    if (adaptive)
    {
        // A range of 0 needs no bits: every value decodes to the start.
        if (vector.m_Range == 0.0f)
            bitSize = 0;
        else if (std::isfinite(vector.m_Range) && vector.m_Range > 0.0f)
            bitSize += int(std::ceil(std::log2(vector.m_Range)));
    }
    bitSize = std::clamp(bitSize, 0, 32);
    vector.m_BitSize = UInt8(bitSize);
    vector.m_NumItems = UInt32(itemsPerElement * elementCount);
    AllocateBits(vector.m_Data, uint64_t(vector.m_NumItems) * uint64_t(bitSize));
    BitWriter writer(vector.m_Data);
    const float scale = vector.m_Range != 0.0f ? 1.0f / vector.m_Range : 0.0f;
    // Held as a double because a float would round the 32-bit maximum up to 2^32, which no longer
    // fits the integer it is converted to.
    const double steps = double(MaxValue(bitSize));
    for (int e = 0; e < elementCount; ++e)
        for (int k = 0; k < itemsPerElement; ++k)
        {
            float t = scale * (item(e, k) - vector.m_Start);
            if (!(t >= 0.0f))
                t = 0.0f; // also catches NaN
            t = std::min(t, 1.0f);
            writer.Write(uint32_t(double(t) * steps), bitSize);
        }
}

// Inverse of PackFloats. firstItem counts single floats, not elements, while elementStride is the
// byte distance between elements in the destination. Nothing is written when the checks fail.
bool PackedBitVector::UnpackFloats(const PackedFloatVector& vector, float* destination, int itemsPerElement,
                                   int elementStride, int firstItem, int elementCount)
{
    if (itemsPerElement <= 0 || firstItem < 0 || !IsConsistent(vector.m_NumItems, vector.m_Data.size(), vector.m_BitSize))
        return false;
    // A negative count asks for as many whole elements as the vector holds.
    if (elementCount < 0)
        elementCount = int(vector.m_NumItems / uint32_t(itemsPerElement));
    if (uint64_t(firstItem) + uint64_t(elementCount) * uint64_t(itemsPerElement) > vector.m_NumItems)
        return false;
    const int bits = vector.m_BitSize;
    const float steps = float(MaxValue(bits));
    const float scale = (1.0f / vector.m_Range) * steps;
    BitReader reader(vector.m_Data, uint64_t(firstItem) * uint64_t(bits));
    uint8_t* out = reinterpret_cast<uint8_t*>(destination);
    for (int e = 0; e < elementCount; ++e)
    {
        float* element = reinterpret_cast<float*>(out + size_t(e) * size_t(elementStride));
        for (int k = 0; k < itemsPerElement; ++k)
        {
            const uint32_t q = reader.Read(bits);
            float value = vector.m_Start;
            // With no range or no bits the stored code carries nothing and the scale is not
            // usable, so the value is the start itself.
            if (vector.m_Range != 0.0f && bits != 0)
                value = vector.m_Start + float(q) / scale;
            std::memcpy(element + k, &value, 4);
        }
    }
    return true;
}

// One width serves the whole vector, so a single large value widens them all: 1, 2 and 9 take 4
// bits each, 12 bits in 2 bytes.
void PackedBitVector::PackInts(PackedIntVector& vector, const uint32_t* values, int count)
{
    uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, values[i]);
    const int bits = BitsFor(largest);
    vector.m_NumItems = UInt32(count);
    vector.m_BitSize = UInt8(bits);
    AllocateBits(vector.m_Data, uint64_t(count) * uint64_t(bits));
    BitWriter writer(vector.m_Data);
    for (int i = 0; i < count; ++i)
        writer.Write(values[i], bits);
}

// The destination must have room for m_NumItems values. The count comes from the record, so
// callers size their buffer from it first.
bool PackedBitVector::UnpackInts(const PackedIntVector& vector, uint32_t* destination)
{
    if (!IsConsistent(vector.m_NumItems, vector.m_Data.size(), vector.m_BitSize))
        return false;
    BitReader reader(vector.m_Data, 0);
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
        destination[i] = reader.Read(vector.m_BitSize) & MaxValue(vector.m_BitSize);
    return true;
}

void PackedBitVector::PackIndices(PackedIntVector& vector, const uint16_t* values, int count)
{
    std::vector<uint32_t> wide(values, values + count);
    PackInts(vector, wide.data(), count);
}

bool PackedBitVector::UnpackIndices(const PackedIntVector& vector, uint16_t* destination)
{
    if (!IsConsistent(vector.m_NumItems, vector.m_Data.size(), vector.m_BitSize))
        return false;
    BitReader reader(vector.m_Data, 0);
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
        destination[i] = uint16_t(reader.Read(vector.m_BitSize));
    return true;
}

// Writes a 3-bit header, then three components in 9, 10 and 10 bits, 32 in total. The header holds
// the index of the component with the largest magnitude in bits 0 and 1 and its sign in bit 2.
// That component is dropped because unit length gives it back, and dropping the largest keeps the
// square root well conditioned. The input must therefore be normalized.
void PackedBitVector::PackQuaternions(PackedQuatVector& vector, const Quaternionf* values, int count)
{
    vector.m_NumItems = UInt32(count);
    AllocateBits(vector.m_Data, uint64_t(count) * 32);
    BitWriter writer(vector.m_Data);
    for (int i = 0; i < count; ++i)
    {
        const float c[4] = {values[i].x, values[i].y, values[i].z, values[i].w};
        int largest = 0;
        for (int k = 1; k < 4; ++k)
            if (std::fabs(c[k]) > std::fabs(c[largest]))
                largest = k;
        writer.Write(uint32_t(largest) | (c[largest] < 0.0f ? 4u : 0u), 3);
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            // The component after the dropped one, wrapping around, gets the 9 bits; the reader
            // applies the same rule. When w is dropped, x is the short one.
            const int bits = k == (largest + 1) % 4 ? 9 : 10;
            // Maps -1..1 to 0..1. A component of 0 gives 0.5, stored in 10 bits as 511 and read
            // back as about -0.001.
            const float t = std::clamp((c[k] + 1.0f) * 0.5f, 0.0f, 1.0f);
            writer.Write(uint32_t(t * float(MaxValue(bits))), bits);
        }
    }
}

bool PackedBitVector::UnpackQuaternions(const PackedQuatVector& vector, Quaternionf* destination)
{
    if (!IsConsistent(vector.m_NumItems, vector.m_Data.size(), 32))
        return false;
    BitReader reader(vector.m_Data, 0);
    for (uint32_t i = 0; i < vector.m_NumItems; ++i)
    {
        const uint32_t header = reader.Read(3);
        const int dropped = int(header & 3u);
        float c[4];
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            if (k == dropped)
                continue;
            const int bits = k == (dropped + 1) % 4 ? 9 : 10;
            c[k] = float(reader.Read(bits)) / (float(MaxValue(bits)) * 0.5f) - 1.0f;
            sum += c[k] * c[k];
        }
        // Quantization can push the sum of squares slightly above 1, so the radicand is held at 0
        // to keep the root from giving NaN.
        c[dropped] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if (header & 4u)
            c[dropped] = -c[dropped];
        destination[i] = Quaternionf(c[0], c[1], c[2], c[3]);
    }
    return true;
}

void CompressedMesh::Compress(CompressedMesh& record, Mesh& mesh, int level)
{
    // Levels 1 to 3 share the same widths. Other levels start from zero bits, which the adaptive
    // UV packing may still raise.
    const bool known = level >= 1 && level <= 3;
    const int positionBits = known ? 20 : 0, uvBits = known ? 16 : 0, normalBits = known ? 8 : 0,
              tangentBits = known ? 8 : 0;
    const VertexData& data = mesh.GetVertexData();
    const int n = int(data.GetVertexCount());

    StrideIterator<Vector3f> positions = data.MakeVertexIterator();
    if (!positions.IsNull())
        PackedBitVector::PackFloats(record.m_Vertices, &positions->x, 3, int(positions.GetStride()), n, positionBits,
                                    false);
    const dynamic_array<UInt8>& indexBuffer = mesh.GetIndexBuffer();
    // The index buffer is stored as bytes, two per index.
    std::vector<uint16_t> indices(indexBuffer.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), indexBuffer.data(), indices.size() * 2);
    PackedBitVector::PackIndices(record.m_Triangles, indices.data(), int(indices.size()));

    const bool uv0 = data.HasChannel(kChannelTexCoord0), uv1 = data.HasChannel(kChannelTexCoord1);
    if (uv0 && !uv1)
    {
        StrideIterator<Vector2f> uv = data.MakeUVIterator(0);
        PackedBitVector::PackFloats(record.m_UV, &uv->x, 2, int(uv.GetStride()), n, uvBits, true);
    }
    else if (uv0 && uv1)
    {
        // Both sets go into one vector, the whole of UV0 followed by the whole of UV1, and share
        // one range. For 100 vertices that is 400 items against 200 for a single set, which is how
        // Decompress tells them apart.
        std::vector<Vector2f> both(size_t(n) * 2);
        mesh.ExtractUV(0, both.data());
        mesh.ExtractUV(1, both.data() + n);
        PackedBitVector::PackFloats(record.m_UV, &both[0].x, 2, 8, 2 * n, uvBits, true);
    }
    else if (uv1)
        ErrorString("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs "
                    "will be dropped.");

    StrideIterator<Vector3f> normals = data.MakeNormalIterator();
    if (!normals.IsNull())
    {
        // Just x and y are packed, two floats out of each normal; z is rebuilt from unit length,
        // so its sign has to be kept separately. A z of exactly 0 is recorded as negative.
        PackedBitVector::PackFloats(record.m_Normals, &normals->x, 2, int(normals.GetStride()), n, normalBits, false);
        std::vector<uint32_t> signs(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            signs[size_t(i)] = normals[uint32_t(i)].z > 0.0f ? 1 : 0;
        PackedBitVector::PackInts(record.m_NormalSigns, signs.data(), n);
    }
    StrideIterator<Vector4f> tangents = data.MakeTangentIterator();
    if (!tangents.IsNull())
    {
        PackedBitVector::PackFloats(record.m_Tangents, &tangents->x, 2, int(tangents.GetStride()), n, tangentBits,
                                    false);
        // Two flags per vertex: the sign of z at the even index and the sign of w at the odd one.
        // The size of w is not kept; it decodes to 1 or -1.
        std::vector<uint32_t> signs(size_t(n) * 2);
        for (int i = 0; i < n; ++i)
        {
            signs[size_t(i) * 2] = tangents[uint32_t(i)].z > 0.0f ? 1 : 0;
            signs[size_t(i) * 2 + 1] = tangents[uint32_t(i)].w > 0.0f ? 1 : 0;
        }
        PackedBitVector::PackInts(record.m_TangentSigns, signs.data(), 2 * n);
    }
    StrideIterator<ColorRGBA> colors = data.MakeColorIterator();
    if (!colors.IsNull())
    {
        std::vector<uint32_t> values(static_cast<size_t>(n));
        // The four colour bytes are packed as one integer, so they come back exactly.
        for (int i = 0; i < n; ++i)
            std::memcpy(&values[size_t(i)], &colors[uint32_t(i)], 4);
        PackedBitVector::PackInts(record.m_Colors, values.data(), n);
    }
    const dynamic_array<BoneInfluence>& skin = mesh.GetSkin();
    if (!skin.empty())
    {
        // Weights become integers out of 31 and are written without a per-vertex count. The reader
        // finds the end of a vertex when its weights reach 31 or when three have been read, so the
        // steps here must keep to that rule.
        std::vector<uint32_t> weights, bones;
        for (const BoneInfluence& influence : skin)
        {
            // Index of the last influence in use. It starts at 0, so a vertex with no weights
            // still writes one entry, which ends up as the full 31, and the stream stays in step
            // with the vertices. Zero weights before the last one are written too, to keep the
            // slots in place.
            int last = 0;
            for (int k = 1; k < 4; ++k)
                if (influence.weight[k] != 0.0f)
                    last = k;
            int sum = 0;
            int written = 0;
            for (int i = 0; i < 3 && i <= last && sum <= 30; ++i)
            {
                // Truncation never raises a weight, so the total can fall short of 31. Weights 0.5
                // and 0.5 give 15 and 15, and the missing 1 is added to the second below, storing
                // 15 and 16.
                const int w = int(influence.weight[i] * 31.0f);
                weights.push_back(uint32_t(w));
                bones.push_back(uint32_t(influence.boneIndex[i]));
                sum += w;
                ++written;
            }
            // Three weights short of 31 mean a fourth bone whose weight is left out: four weights
            // of 0.25 store 7, 7, 7 and four bone indices, and the reader gives the last one 31 -
            // 21 = 10. The bone list can therefore be longer than the weight list.
            if (written == 3 && sum <= 30)
                bones.push_back(uint32_t(influence.boneIndex[3])); // weight 31 - sum implied
            else if (written < 3 && sum <= 30)
                weights.back() += uint32_t(31 - sum);
        }
        PackedBitVector::PackInts(record.m_Weights, weights.data(), int(weights.size()));
        PackedBitVector::PackInts(record.m_BoneIndices, bones.data(), int(bones.size()));
    }
}

namespace
{
// Rebuilds a unit vector from its packed x and y: z is the positive root, or, when x and y
// already lie outside the unit circle, the xy vector itself is normalized.
Vector3f UnitFromXY(float x, float y)
{
    Vector3f v(x, y, 0.0f);
    const float radicand = 1.0f - v.x * v.x - v.y * v.y;
    // The two components are quantized independently, so a vector lying almost in the xy plane can
    // come back slightly longer than 1. For x 0.6 and y 0 the root gives z 0.8.
    if (radicand >= 0.0f)
        v.z = std::sqrt(radicand);
    else
        v = Normalize(v);
    return v;
}

// Validates the record, decodes into locals and then moves the results into the mesh. Each return
// of false sets fault first, which lets Decompress build its message from it without a check.
bool DecompressInto(const CompressedMesh& record, Mesh& mesh, const char*& fault)
{
    auto consistent = [](const PackedIntVector& v) {
        return PackedBitVector::IsConsistent(v.m_NumItems, v.m_Data.size(), v.m_BitSize);
    };
    auto consistentFloats = [](const PackedFloatVector& v) {
        return PackedBitVector::IsConsistent(v.m_NumItems, v.m_Data.size(), v.m_BitSize);
    };
    // With sizes settled here, the results of the unpack calls further down are not examined.
    if (!consistentFloats(record.m_Vertices) || !consistentFloats(record.m_UV) ||
        !consistentFloats(record.m_BindPoses) || !consistentFloats(record.m_Normals) ||
        !consistentFloats(record.m_Tangents) || !consistent(record.m_Weights) || !consistent(record.m_NormalSigns) ||
        !consistent(record.m_TangentSigns) || !consistent(record.m_BoneIndices) || !consistent(record.m_Triangles) ||
        !consistent(record.m_Colors))
    {
        fault = "a packed vector holds more items than its bytes";
        return false;
    }
    const uint32_t n = record.m_Vertices.m_NumItems / 3;
    if (record.m_Vertices.m_NumItems % 3 != 0)
    {
        fault = "the positions are not three per vertex";
        return false;
    }
    const uint32_t uvItems = record.m_UV.m_NumItems;
    // Counts carry the layout: 2n items are UV0 alone, 4n are UV0 followed by UV1. Other non-zero
    // counts are refused below.
    const bool hasUV = uvItems != 0, hasUV1 = hasUV && uvItems == 4 * n;
    if ((hasUV && uvItems != 2 * n && uvItems != 4 * n) ||
        (record.m_Normals.m_NumItems != 0 &&
         (record.m_Normals.m_NumItems != 2 * n || record.m_NormalSigns.m_NumItems != n)) ||
        (record.m_Tangents.m_NumItems != 0 &&
         (record.m_Tangents.m_NumItems != 2 * n || record.m_TangentSigns.m_NumItems != 2 * n)) ||
        (record.m_Colors.m_NumItems != 0 && record.m_Colors.m_NumItems != n) || record.m_BindPoses.m_NumItems % 16 != 0)
    {
        fault = "a per-vertex vector does not match the vertex count";
        return false;
    }

    // The vertex layout is derived from what the record holds, so a channel without items is
    // absent from the rebuilt mesh.
    uint32_t mask = 0;
    if (record.m_Vertices.m_NumItems != 0)
        mask |= kChannelMaskVertex;
    if (record.m_Normals.m_NumItems != 0)
        mask |= kChannelMaskNormal;
    if (hasUV)
        mask |= kChannelMaskTexCoord0;
    if (hasUV1)
        mask |= kChannelMaskTexCoord1;
    if (record.m_Colors.m_NumItems != 0)
        mask |= kChannelMaskColor;
    if (record.m_Tangents.m_NumItems != 0)
        mask |= kChannelMaskTangent;

    // Everything is decoded into temporaries first so that a failure leaves
    // the mesh as it was.
    std::vector<uint16_t> indices(record.m_Triangles.m_NumItems);
    PackedBitVector::UnpackIndices(record.m_Triangles, indices.data());
    std::vector<uint32_t> colors(record.m_Colors.m_NumItems), normalSigns(record.m_NormalSigns.m_NumItems),
        tangentSigns(record.m_TangentSigns.m_NumItems), weights(record.m_Weights.m_NumItems),
        bones(record.m_BoneIndices.m_NumItems);
    PackedBitVector::UnpackInts(record.m_Colors, colors.data());
    PackedBitVector::UnpackInts(record.m_NormalSigns, normalSigns.data());
    PackedBitVector::UnpackInts(record.m_TangentSigns, tangentSigns.data());
    PackedBitVector::UnpackInts(record.m_Weights, weights.data());
    PackedBitVector::UnpackInts(record.m_BoneIndices, bones.data());

    std::vector<BoneInfluence> skin;
    if (!weights.empty())
    {
        // Zeroed up front, so vertices not reached because the lists ran out keep no influence
        // instead of garbage.
        skin.assign(n, BoneInfluence{{0, 0, 0, 0}, {0, 0, 0, 0}});
        uint32_t vertex = 0, slot = 0, sum = 0, nextBone = 0;
        for (uint32_t w : weights)
        {
            // Weights and bone indices come from separate lists that may disagree, so running out
            // of vertices or bones ends the loop.
            if (vertex >= n || nextBone >= bones.size())
                break;
            skin[vertex].weight[slot] = float(w) / 31.0f;
            skin[vertex].boneIndex[slot] = int32_t(bones[nextBone++]);
            sum += w;
            // Reaching 31 completes the vertex. The weights 15, 16, 31 are read as two influences
            // for one vertex and a single full one for the next.
            if (sum > 30)
            {
                ++vertex;
                slot = 0;
                sum = 0;
            }
            else if (slot == 2)
            {
                // Three weights below 31 imply a fourth, which takes the remainder and one more
                // bone index. That index also has to exist.
                if (nextBone >= bones.size())
                    break;
                skin[vertex].weight[3] = float(31 - sum) / 31.0f;
                skin[vertex].boneIndex[3] = int32_t(bones[nextBone++]);
                ++vertex;
                slot = 0;
                sum = 0;
            }
            else
                ++slot;
        }
    }

    VertexData vertices;
    // The layout must exist before decoding, because the strides passed below are read from it.
    vertices.Resize(n, mask);
    if (mask & kChannelMaskVertex)
        PackedBitVector::UnpackFloats(record.m_Vertices, &vertices.MakeVertexIterator()->x, 3,
                                      int(vertices.GetChannel(kChannelVertex).stride));
    if (hasUV)
    {
        PackedBitVector::UnpackFloats(record.m_UV, &vertices.MakeUVIterator(0)->x, 2,
                                      int(vertices.GetChannel(kChannelTexCoord0).stride), 0, int(n));
        // UV1 starts after the 2n floats of UV0, hence the first item of 2n.
        if (hasUV1)
            PackedBitVector::UnpackFloats(record.m_UV, &vertices.MakeUVIterator(1)->x, 2,
                                          int(vertices.GetChannel(kChannelTexCoord1).stride), int(2 * n), int(n));
    }
    if (mask & kChannelMaskNormal)
    {
        std::vector<float> xy(size_t(n) * 2);
        PackedBitVector::UnpackFloats(record.m_Normals, xy.data(), 2, 8);
        StrideIterator<Vector3f> normals = vertices.MakeNormalIterator();
        for (uint32_t i = 0; i < n; ++i)
        {
            Vector3f v = UnitFromXY(xy[i * 2], xy[i * 2 + 1]);
            // UnitFromXY returns a z of zero or more, so a cleared sign flag means negating it.
            if (normalSigns[i] == 0)
                v.z = -v.z;
            normals[i] = v;
        }
    }
    if (mask & kChannelMaskTangent)
    {
        std::vector<float> xy(size_t(n) * 2);
        PackedBitVector::UnpackFloats(record.m_Tangents, xy.data(), 2, 8);
        StrideIterator<Vector4f> tangents = vertices.MakeTangentIterator();
        for (uint32_t i = 0; i < n; ++i)
        {
            Vector3f v = UnitFromXY(xy[i * 2], xy[i * 2 + 1]);
            if (tangentSigns[i * 2] == 0)
                v.z = -v.z;
            tangents[i] = Vector4f(v.x, v.y, v.z, tangentSigns[i * 2 + 1] == 1 ? 1.0f : -1.0f);
        }
    }
    if (mask & kChannelMaskColor)
    {
        StrideIterator<ColorRGBA> out = vertices.MakeColorIterator();
        for (uint32_t i = 0; i < n; ++i)
            std::memcpy(&out[i], &colors[i], 4);
    }

    // A record without bind poses leaves those already on the mesh. A failed allocation returns
    // here before the index buffer and vertices are replaced.
    dynamic_array<Matrix4x4f>& bindPoses = mesh.GetBindPoses();
    if (record.m_BindPoses.m_NumItems != 0)
    {
        const uint32_t poses = record.m_BindPoses.m_NumItems / 16;
        if (!bindPoses.resize_initialized(poses, Matrix4x4f()))
        {
            fault = "the bind poses cannot be allocated";
            return false;
        }
        PackedBitVector::UnpackFloats(record.m_BindPoses, bindPoses.data()->GetPtr(), 16, sizeof(Matrix4x4f));
    }
    dynamic_array<UInt8>& indexBuffer = mesh.GetIndexBuffer();
    indexBuffer.clear();
    indexBuffer.resize_no_init(uint32_t(indices.size() * 2));
    if (!indices.empty())
        std::memcpy(indexBuffer.data(), indices.data(), indices.size() * 2);
    // Swapping avoids a copy; the previous vertex data is freed with the local when the function
    // returns.
    mesh.GetVertexData().Swap(vertices);
    // Without packed weights the mesh's skin array is not touched.
    if (!skin.empty())
        mesh.GetSkin().assign(skin.data(), skin.data() + skin.size());
    return true;
}
} // namespace

bool CompressedMesh::Decompress(const CompressedMesh& record, Mesh& mesh)
{
    const char* fault = nullptr;
    if (DecompressInto(record, mesh, fault))
        return true;
    ErrorStringObject((std::string("Mesh '") + mesh.GetName() + "' cannot be decompressed (" + fault + ").").c_str(),
                      mesh.GetInstanceID());
    return false;
}

void CompressedAnimationCurve::CompressQuaternionCurve(CompressedAnimationCurve& record, const QuaternionCurve& curve)
{
    typedef KeyframeTpl<Quaternionf> Key;
    const dynamic_array<Key>& keys = curve.curve.m_Curve;
    const int k = int(keys.size());
    // Starts at 0, so base is the earliest time when that is negative and 0 otherwise. Subtracting
    // it keeps the conversion to unsigned below from seeing a negative number.
    float base = 0.0f;
    for (const Key& key : keys)
        base = std::min(base, key.time);
    std::vector<uint32_t> deltas(static_cast<size_t>(k));
    uint32_t previous = 0;
    for (int i = 0; i < k; ++i)
    {
        // Times are cut to hundredths and stored as differences, which need fewer bits than
        // absolute times. Keys at 0, 0.5 and 1.25 give 0, 50 and 125, stored as 0, 50 and 75 in 7
        // bits each. A key earlier than its predecessor would wrap to a huge difference and widen
        // the whole vector.
        const uint32_t c = uint32_t((keys[uint32_t(i)].time - base) * 100.0f);
        deltas[size_t(i)] = c - previous;
        previous = c;
    }
    PackedBitVector::PackInts(record.m_Times, deltas.data(), k);

    std::vector<Quaternionf> values(static_cast<size_t>(k));
    bool equalSlopes = true;
    for (int i = 0; i < k; ++i)
    {
        const Key& key = keys[uint32_t(i)];
        values[size_t(i)] = key.value;
        if (key.inSlope.x != key.outSlope.x || key.inSlope.y != key.outSlope.y || key.inSlope.z != key.outSlope.z ||
            key.inSlope.w != key.outSlope.w)
            equalSlopes = false;
    }
    PackedBitVector::PackQuaternions(record.m_Values, values.data(), k);

    // All in-slopes come first, four floats per key, followed by the out-slopes when at least one
    // key has differing ones. The vector thus holds 4k or 8k items for k keys, and that count is
    // the sole mark of which form was written.
    std::vector<float> slopes;
    slopes.reserve(size_t(k) * 8);
    for (const Key& key : keys)
        slopes.insert(slopes.end(), {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w});
    if (!equalSlopes)
        for (const Key& key : keys)
            slopes.insert(slopes.end(), {key.outSlope.x, key.outSlope.y, key.outSlope.z, key.outSlope.w});
    PackedBitVector::PackFloats(record.m_Slopes, slopes.data(), 1, 4, int(slopes.size()), 6, false);
    record.m_PreInfinity = curve.curve.m_PreInfinity;
    record.m_PostInfinity = curve.curve.m_PostInfinity;
    record.m_Path = curve.path;
}

bool CompressedAnimationCurve::DecompressQuaternionCurve(const CompressedAnimationCurve& record, QuaternionCurve& curve,
                                                         const char* owner)
{
    typedef KeyframeTpl<Quaternionf> Key;
    const uint32_t k = record.m_Times.m_NumItems;
    const uint32_t slopeItems = record.m_Slopes.m_NumItems;
    // The counts size the buffers below, so they are checked against the stored bytes before
    // memory is allocated. Quaternions have no stored width; they take 32 bits each.
    if (record.m_Values.m_NumItems != k || uint64_t(slopeItems) < 4ull * k ||
        !PackedBitVector::IsConsistent(k, record.m_Times.m_Data.size(), record.m_Times.m_BitSize) ||
        !PackedBitVector::IsConsistent(k, record.m_Values.m_Data.size(), 32) ||
        !PackedBitVector::IsConsistent(slopeItems, record.m_Slopes.m_Data.size(), record.m_Slopes.m_BitSize))
    {
        std::string message = "The compressed rotation curve '" + record.m_Path + "'";
        // With an owner the message gets a prefix, and substr(1) drops its capital T so that it
        // continues in lower case.
        if (owner != nullptr)
            message = "Animation Clip '" + std::string(owner) + "': t" + message.substr(1);
        ErrorString((message + " does not hold the keys it claims; it is left empty.").c_str());
        return false;
    }
    std::vector<uint32_t> times(k);
    std::vector<Quaternionf> values(k);
    std::vector<float> slopes(slopeItems);
    if (!PackedBitVector::UnpackInts(record.m_Times, times.data()) ||
        !PackedBitVector::UnpackQuaternions(record.m_Values, values.data()) ||
        (slopeItems != 0 && !PackedBitVector::UnpackFloats(record.m_Slopes, slopes.data(), 1, 4)))
        return false;
    // Keys are built in a separate array with the curve's own memory label and moved in at the
    // end, so a failed return leaves the curve as it was.
    dynamic_array<Key> keys(curve.curve.m_Curve.label());
    if (!keys.resize_no_init(k))
        return false;
    // Exactly 8k slope items mean separate out-slopes; otherwise the in-slope serves for both
    // sides.
    const bool separateOutSlopes = uint64_t(slopeItems) == 8ull * k;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < k; ++i)
    {
        Key& key = keys[i];
        // Summed as an integer and scaled afterwards, so rounding errors do not build up along the
        // curve. Differences 0, 50 and 75 give back times of about 0, 0.5 and 1.25.
        sum += times[i];
        key.time = float(sum) * 0.01f;
        key.value = values[i];
        const float* in = &slopes[size_t(i) * 4];
        key.inSlope = Quaternionf(in[0], in[1], in[2], in[3]);
        const float* out = separateOutSlopes ? &slopes[size_t(k + i) * 4] : in;
        key.outSlope = Quaternionf(out[0], out[1], out[2], out[3]);
    }
    curve.curve.m_Curve = std::move(keys);
    curve.curve.m_PreInfinity = record.m_PreInfinity;
    curve.curve.m_PostInfinity = record.m_PostInfinity;
    // The keys have just been replaced, so evaluation state cached from the old ones must not be
    // used again.
    curve.curve.InvalidateCache();
    curve.path = record.m_Path;
    return true;
}

/*
 * Turns a triangle list into one strip in three stages. Sorting all edges finds the triangles that
 * share one, and each pair is linked in both directions. A greedy search then grows strips over
 * those links, trying three directions from each seed and keeping the longest. Last, the strips
 * are chained with degenerate triangles. Winding governs the later stages: a strip continues only
 * into a neighbour whose winding suits its place, and each strip is shifted or turned until its
 * triangles come out as given.
 */
#include "Runtime/Filters/Mesh/TriStripper.h"

#include <algorithm>
#include <cstring>

bool GrowableChunkArray::Append(uint32_t value)
{
    if (m_Chunks.empty() || m_Chunks.back().size() == m_Chunks.back().capacity())
    {
        // Read before emplace_back, while back() is still the full chunk. 1024 values give 1024 *
        // 4 * 2 = 8192 bytes, room for 2048. Stored values are not moved, since a chunk is never
        // filled past its capacity.
        const size_t bytes = m_Chunks.empty() ? 4096 : m_Chunks.back().capacity() * 4 * 2;
        m_Chunks.emplace_back();
        m_Chunks.back().reserve(bytes / 4);
    }
    m_Chunks.back().push_back(value);
    ++m_Size;
    return true;
}

// The pointer holds until the next Collapse; values appended later are missing from the block
// until then.
const uint32_t* GrowableChunkArray::Collapse()
{
    m_Collapsed.clear();
    m_Collapsed.reserve(m_Size);
    for (const std::vector<uint32_t>& chunk : m_Chunks)
        m_Collapsed.insert(m_Collapsed.end(), chunk.begin(), chunk.end());
    return m_Collapsed.data();
}

// Goes from the lowest byte to the highest, so the highest decides. With a count of 0 each pass is
// skipped before keys[0] is read.
const std::vector<uint32_t>& StableRadixSort::Sort(const uint32_t* keys, uint32_t count)
{
    // With an unchanged count the last permutation is the starting order, which lets successive
    // calls sort by several keys. Only a new count starts again from 0, 1, 2.
    if (m_Ranks.size() != count)
    {
        m_Ranks.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            m_Ranks[i] = i;
    }
    m_Scratch.resize(count);
    for (int pass = 0; pass < 4; ++pass)
    {
        const int shift = pass * 8;
        uint32_t histogram[256] = {};
        for (uint32_t i = 0; i < count; ++i)
            ++histogram[(keys[i] >> shift) & 0xFF];
        // Every key shares this byte: the pass would change nothing.
        if (count == 0 || histogram[(keys[0] >> shift) & 0xFF] == count)
            continue;
        uint32_t start[256];
        uint32_t sum = 0;
        for (int b = 0; b < 256; ++b)
        {
            start[b] = sum;
            sum += histogram[b];
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            // Reading in the current order and filling each bucket upwards keeps equal bytes in
            // their earlier order; otherwise a higher byte's pass would undo the lower ones.
            const uint32_t index = m_Ranks[i];
            m_Scratch[start[(keys[index] >> shift) & 0xFF]++] = index;
        }
        m_Ranks.swap(m_Scratch);
    }
    return m_Ranks;
}

namespace
{
// The edge number of (p, q) in the triangle, either direction; -1 if none.
int EdgeNumber(const StripAdjacency::Triangle& t, uint32_t p, uint32_t q)
{
    auto is = [p, q](uint32_t x, uint32_t y) { return (x == p && y == q) || (x == q && y == p); };
    if (is(t.v[0], t.v[1]))
        return 0;
    if (is(t.v[0], t.v[2]))
        return 1;
    if (is(t.v[1], t.v[2]))
        return 2;
    return -1;
}

// Records the shared edge on both sides. Triangle numbers must stay below 2^30 to leave the top
// bits free; as edge numbers end at 2, a link then never equals kNoLink.
bool Link(std::vector<StripAdjacency::Triangle>& triangles, uint32_t t, uint32_t u, uint32_t p, uint32_t q)
{
    const int edgeT = EdgeNumber(triangles[t], p, q);
    const int edgeU = EdgeNumber(triangles[u], p, q);
    if (edgeT < 0 || edgeU < 0)
        return false;
    triangles[t].link[edgeT] = u | (uint32_t(edgeU) << 30);
    triangles[u].link[edgeU] = t | (uint32_t(edgeT) << 30);
    return true;
}
} // namespace

// Each edge is entered with its smaller index first, so both directions get the same key. For (0,
// 1, 2) and (2, 1, 3) the edge 1-2 lists both: triangle 0 gets link[2] = 1, triangle 1 gets
// link[0] = 0 | 2 << 30.
bool StripAdjacency::Build(const uint32_t* indices, uint32_t triangleCount)
{
    triangles.assign(triangleCount, Triangle());
    const uint32_t edgeCount = triangleCount * 3;
    std::vector<uint32_t> smaller(edgeCount), larger(edgeCount), owner(edgeCount);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        Triangle& tri = triangles[t];
        for (int k = 0; k < 3; ++k)
        {
            tri.v[k] = indices[t * 3 + k];
            tri.link[k] = kNoLink;
        }
        const uint32_t pairs[3][2] = {{tri.v[0], tri.v[1]}, {tri.v[0], tri.v[2]}, {tri.v[1], tri.v[2]}};
        for (int e = 0; e < 3; ++e)
        {
            smaller[t * 3 + e] = std::min(pairs[e][0], pairs[e][1]);
            larger[t * 3 + e] = std::max(pairs[e][0], pairs[e][1]);
            owner[t * 3 + e] = t;
        }
    }
    if (edgeCount == 0)
        return true;
    StableRadixSort sort;
    // The last key sorted weighs most: the order is by larger index, then smaller, then owner. The
    // three calls must share one sorter and one count.
    sort.Sort(owner.data(), edgeCount);
    sort.Sort(smaller.data(), edgeCount);
    const std::vector<uint32_t>& order = sort.Sort(larger.data(), edgeCount);

    uint32_t currentSmall = smaller[order[0]], currentLarge = larger[order[0]];
    uint32_t listed[2];
    int listCount = 0;
    for (uint32_t i = 0; i < edgeCount; ++i)
    {
        const uint32_t entry = order[i];
        if (smaller[entry] == currentSmall && larger[entry] == currentLarge)
        {
            // A triangle (5, 5, 5) enters its edge three times and fails here by itself.
            if (listCount == 2)
                return false; // an edge of three or more triangles
            listed[listCount++] = owner[entry];
            continue;
        }
        // The key has changed, so the finished run is linked before its slots are reused. A run of
        // one is a boundary and keeps kNoLink.
        if (listCount == 2 && !Link(triangles, listed[0], listed[1], currentSmall, currentLarge))
            return false;
        listed[0] = owner[entry];
        listCount = 1;
        currentSmall = smaller[entry];
        currentLarge = larger[entry];
    }
    // No further entry closes the last run, so it is linked here.
    if (listCount == 2 && !Link(triangles, listed[0], listed[1], currentSmall, currentLarge))
        return false;
    return true;
}

namespace
{
// Run picks seeds and directions, Track follows the links. m_Runs holds the strips' indices end to
// end and m_Lengths tells where each one stops. Both only grow, so a generator serves for one Run.
class StripGenerator
{
public:
    explicit StripGenerator(const StripAdjacency& adjacency) : m_Adjacency(adjacency) {}

    bool Run(dynamic_array<uint32_t>& destination);

private:
    // Tracks a strip from triangle f over the edge (oldest, middle), writing
    // at position start of strip and triangle list; returns the strip length.
    uint32_t Track(uint32_t f, uint32_t oldest, uint32_t middle, bool parity, std::vector<uint32_t>& strip,
                   std::vector<uint32_t>& faces, uint32_t start, std::vector<uint8_t>& tags) const;

    const StripAdjacency& m_Adjacency;
    GrowableChunkArray m_Runs;
    GrowableChunkArray m_Lengths;
};

bool HasDirectedEdge(const StripAdjacency::Triangle& t, uint32_t from, uint32_t to)
{
    return (t.v[0] == from && t.v[1] == to) || (t.v[1] == from && t.v[2] == to) || (t.v[2] == from && t.v[0] == to);
}

// parity is true when f counts as an odd triangle. The result counts the indices from start on, at
// least 3. The tag of f itself is not tested, which lets Run track the seed twice.
uint32_t StripGenerator::Track(uint32_t f, uint32_t oldest, uint32_t middle, bool parity, std::vector<uint32_t>& strip,
                               std::vector<uint32_t>& faces, uint32_t start, std::vector<uint8_t>& tags) const
{
    strip.resize(start);
    faces.resize(start);
    strip.push_back(oldest);
    strip.push_back(middle);
    uint32_t length = 2;
    for (;;)
    {
        const StripAdjacency::Triangle& tri = m_Adjacency.triangles[f];
        // Fallback for a repeated vertex: (5, 5, 7) entered over (5, 7) has no third index. The
        // edge 7-7 is then not found and the strip ends.
        uint32_t newest = tri.v[2];
        for (int k = 0; k < 3; ++k)
            if (tri.v[k] != oldest && tri.v[k] != middle)
            {
                newest = tri.v[k];
                break;
            }
        strip.push_back(newest);
        ++length;
        faces.push_back(f);
        tags[f] = 1;
        const int edge = EdgeNumber(tri, middle, newest);
        if (edge < 0 || tri.link[edge] == StripAdjacency::kNoLink)
            break;
        // From here parity is the neighbour's. An odd triangle reads (newest, middle, x), so the
        // neighbour must wind from newest to middle: after 0, 1, 2 the triangle (2, 1, 3) fits,
        // while (1, 2, 3) would come out flipped.
        parity = !parity;
        const uint32_t g = tri.link[edge] & 0x3FFFFFFFu;
        if (tags[g])
            break;
        const StripAdjacency::Triangle& next = m_Adjacency.triangles[g];
        if (!(parity ? HasDirectedEdge(next, newest, middle) : HasDirectedEdge(next, middle, newest)))
            break;
        f = g;
        oldest = middle;
        middle = newest;
    }
    return length;
}

bool StripGenerator::Run(dynamic_array<uint32_t>& destination)
{
    const uint32_t count = uint32_t(m_Adjacency.triangles.size());
    std::vector<uint32_t> connectivity(count);
    for (uint32_t t = 0; t < count; ++t)
        for (uint32_t link : m_Adjacency.triangles[t].link)
            connectivity[t] += link != StripAdjacency::kNoLink ? 1 : 0;
    StableRadixSort sort;
    const std::vector<uint32_t> order = sort.Sort(connectivity.data(), count);

    std::vector<uint8_t> tags(count, 0);
    uint32_t placed = 0;
    uint32_t next = 0;
    std::vector<uint32_t> bestStrip, bestFaces, strip, faces;
    while (placed < count)
    {
        // Tags are never cleared, so next need not go back, and placed < count means an untagged
        // triangle is still ahead.
        while (tags[order[next]])
            ++next;
        const uint32_t seed = order[next];
        const StripAdjacency::Triangle& tri = m_Adjacency.triangles[seed];
        // All three edges follow the seed's winding, so it can start as an even triangle.
        const uint32_t edges[3][2] = {{tri.v[0], tri.v[1]}, {tri.v[2], tri.v[0]}, {tri.v[1], tri.v[2]}};
        uint32_t bestLength = 0, bestForward = 0;
        for (const auto& edge : edges)
        {
            // Each direction marks its own copy, so a rejected one leaves no trace. Forward and
            // backward tracking share it and cannot take the same neighbour twice.
            std::vector<uint8_t> privateTags = tags;
            const uint32_t forward = Track(seed, edge[0], edge[1], false, strip, faces, 0, privateTags);
            // Reversed, the strip ends in the seed and can grow past its other side. The seed's
            // three indices are written again, hence the 3 taken off: forward 5 and back 4 make 6.
            std::reverse(strip.begin(), strip.end());
            std::reverse(faces.begin(), faces.end());
            const uint32_t back =
                Track(seed, strip[forward - 3], strip[forward - 2], true, strip, faces, forward - 3, privateTags);
            const uint32_t length = forward + back - 3;
            if (length > bestLength)
            {
                bestLength = length;
                bestForward = forward;
                bestStrip = strip;
                bestFaces = faces;
            }
        }
        for (uint32_t k = 0; k + 2 < bestLength; ++k)
            tags[bestFaces[k]] = 1;
        placed += bestLength - 2;

        // Keeps the first triangle's winding.
        uint32_t length = bestLength;
        // The backward run counted the seed as odd, but it stands at triangle forward - 3, which
        // is even for an odd forward. Every triangle would then be flipped.
        if (bestForward & 1)
        {
            // Swapping the middle indices flips one or two triangles: a b c d holds (a, b, c) and
            // (c, b, d), a c b d holds (a, c, b) and (b, c, d).
            if (length == 3 || length == 4)
                std::swap(bestStrip[1], bestStrip[2]);
            else
            {
                std::reverse(bestStrip.begin(), bestStrip.begin() + length);
                // Reversal flips the windings only for an odd length. For an even one, which this
                // test means as bestForward is odd, each triangle also changes parity, so the
                // first index is doubled to shift them by one.
                if ((length - bestForward) & 1)
                {
                    bestStrip.insert(bestStrip.begin(), bestStrip[0]);
                    ++length;
                }
            }
        }
        for (uint32_t k = 0; k < length; ++k)
            if (!m_Runs.Append(bestStrip[k]))
                return false;
        if (!m_Lengths.Append(length))
            return false;
    }

    // Joins the strips with degenerate triangles.
    const uint32_t* runs = m_Runs.Collapse();
    const uint32_t* lengths = m_Lengths.Collapse();
    std::vector<uint32_t> joined;
    joined.reserve(m_Runs.Size() + 3 * m_Lengths.Size());
    const uint32_t* stripStart = runs;
    for (uint32_t k = 0; k < m_Lengths.Size(); ++k)
    {
        const uint32_t* s = stripStart;
        uint32_t length = lengths[k];
        stripStart += length;
        if (k > 0)
        {
            joined.push_back(joined.back());
            joined.push_back(s[0]);
            // A strip must start at an even position to keep its windings. 0 1 2 and 5 6 7 give 0
            // 1 2 2 5, five entries, so another 5 goes in first. A strip that already starts with
            // a doubled index drops one instead.
            if (joined.size() & 1)
            {
                if (length >= 2 && s[0] == s[1])
                {
                    ++s;
                    --length;
                }
                else
                    joined.push_back(s[0]);
            }
        }
        joined.insert(joined.end(), s, s + length);
    }
    if (!destination.assign(joined.data(), joined.data() + joined.size()))
        return false;
    return true;
}
} // namespace

bool Stripify(const uint32_t* indices, uint32_t indexCount, dynamic_array<uint32_t>& destination)
{
    StripAdjacency adjacency;
    if (!adjacency.Build(indices, indexCount / 3))
        return false;
    StripGenerator generator(adjacency);
    // Run fills a local array, so a failure leaves destination as it was.
    dynamic_array<uint32_t> strip(destination.label());
    if (!generator.Run(strip))
        return false;
    destination.assign(strip.begin(), strip.end());
    return true;
}

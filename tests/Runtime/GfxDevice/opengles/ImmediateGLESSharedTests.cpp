// The immediate-mode vertex gathering both GLES devices share: when a batch
// is flushed, how colours and texture coordinates are stored, and what a
// vertex takes with it. No GL context is needed.
#include "Runtime/GfxDevice/opengles/ImmediateGLESShared.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One row pairs a batch of count vertices of primitive type with the threshold flushAt; flushes is
// the answer NeedsFlush must give for it.
struct FlushCase
{
    int type;
    size_t count;
    size_t flushAt;
    bool flushes;
};

// Both conditions must hold: the count has reached flushAt and the vertices divide into whole
// primitives. 253 triangle vertices are past 252 but leave one over, so the batch waits until 255,
// which is 85 triangles. 2044 is no multiple of three, so triangles first flush at 2046, while
// quads flush at 2044 itself.
TEST(ImmediateGLESShared, FlushesOnlyAtTheCountAndAWholePrimitive)
{
    // 252 is the ES 1.1 device's count, 2044 the ES 2.0 device's.
    const FlushCase cases[] = {
        {kPrimitiveTriangles, 251, 252, false},
        {kPrimitiveTriangles, 252, 252, true},
        {kPrimitiveTriangles, 253, 252, false},
        {kPrimitiveTriangles, 255, 252, true},
        {kPrimitiveQuads, 252, 252, true},
        {kPrimitiveQuads, 254, 252, false},
        {kPrimitiveQuads, 256, 252, true},
        {kPrimitiveLines, 255, 252, false},
        {kPrimitiveTriangleStripDeprecated, 252, 252, true},
        {kPrimitiveTriangles, 2043, 2044, false},
        {kPrimitiveTriangles, 2046, 2044, true},
        {kPrimitiveQuads, 2044, 2044, true},
    };
    for (const FlushCase& c : cases)
    {
        ImmediateVerticesGLES<3> immediate;
        immediate.Begin(c.type);
        // Resizing sets the count directly, since NeedsFlush is tested here on type and count, not
        // on vertex contents.
        immediate.vertices.resize(c.count);
        EXPECT_EQ(immediate.NeedsFlush(c.flushAt), c.flushes)
            << "type " << c.type << ", " << c.count << " vertices, flush at " << c.flushAt;
    }
}

TEST(ImmediateGLESShared, ColoursClampToBytesAndCoordinatesKeepTheComponentsAUnitHas)
{
    ImmediateVerticesGLES<2> two;
    // The four inputs cover below range, middle and both upper cases. 0.5 * 255 is 127.5 and is
    // stored as 127, so the conversion truncates and does not round.
    two.Color(-0.5f, 0.5f, 1.0f, 2.0f);
    EXPECT_EQ(two.current.color[0], 0);
    EXPECT_EQ(two.current.color[1], 127);
    EXPECT_EQ(two.current.color[2], 255);
    EXPECT_EQ(two.current.color[3], 255);
    // The third coordinate, 9.0, has nowhere to go in a two-component vertex and must not spill
    // into the next unit's first component.
    two.TexCoordAll(8, 0.25f, 0.75f, 9.0f);
    for (int unit = 0; unit < 8; ++unit)
    {
        EXPECT_EQ(two.current.texCoords[unit][0], 0.25f) << "unit " << unit;
        EXPECT_EQ(two.current.texCoords[unit][1], 0.75f) << "unit " << unit;
    }
    static_assert(sizeof(two.current.texCoords[0]) == 2 * sizeof(float), "no third coordinate");

    ImmediateVerticesGLES<3> three;
    three.TexCoordAll(2, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(three.current.texCoords[1][2], 3.0f);
    EXPECT_EQ(three.current.texCoords[2][0], 0.0f) << "only the units asked for are set";
    EXPECT_TRUE(three.TexCoord(7, 4.0f, 5.0f, 6.0f));
    EXPECT_EQ(three.current.texCoords[7][2], 6.0f);
    // -1 and 8 lie just outside units 0 to 7. A refused call returns false and must leave the
    // whole current vertex as it was, not just its coordinates.
    for (int unit : {-1, 8})
    {
        const ImmediateVertexGLES<3> before = three.current;
        EXPECT_FALSE(three.TexCoord(unit, 1.0f, 1.0f, 1.0f)) << "unit " << unit;
        EXPECT_EQ(std::memcmp(&before, &three.current, sizeof before), 0) << "unit " << unit;
    }
}

TEST(ImmediateGLESShared, AVertexTakesTheCurrentStateAndBeginStartsAnEmptyBatch)
{
    ImmediateVerticesGLES<2> immediate;
    immediate.Begin(kPrimitiveLines);
    immediate.Normal(0.0f, 0.0f, 1.0f);
    immediate.Color(1.0f, 0.0f, 0.0f, 1.0f);
    immediate.Vertex3(1.0f, 2.0f, 3.0f);
    // Changing the colour between vertices shows that each vertex holds a copy: the first stays
    // red after the current colour turns green.
    immediate.Color(0.0f, 1.0f, 0.0f, 1.0f);
    immediate.Vertex3(4.0f, 5.0f, 6.0f);
    ASSERT_EQ(immediate.vertices.size(), 2u);
    EXPECT_EQ(immediate.vertices[0].position[2], 3.0f);
    EXPECT_EQ(immediate.vertices[0].normal[2], 1.0f);
    EXPECT_EQ(immediate.vertices[0].color[0], 255);
    EXPECT_EQ(immediate.vertices[1].color[0], 0);
    EXPECT_EQ(immediate.vertices[1].color[1], 255);
    EXPECT_EQ(immediate.type, kPrimitiveLines);
    // Two line vertices are still held here, and Begin drops them while keeping the current
    // normal.
    immediate.Begin(kPrimitiveQuads);
    EXPECT_TRUE(immediate.vertices.empty());
    EXPECT_EQ(immediate.type, kPrimitiveQuads);
    EXPECT_EQ(immediate.current.normal[2], 1.0f) << "the current state outlives a batch";
}
} // namespace

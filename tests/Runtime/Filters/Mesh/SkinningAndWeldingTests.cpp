// The skinning kernels' and the vertex welder's headers share one skin
// record, so one unit can include both.
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Utilities/VertexWelding.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(SkinRecordTest, OneBoneInfluenceForSkinningAndWelding)
{
    dynamic_array<Vector3f> positions;
    positions.push_back(Vector3f(0, 0, 0));
    positions.push_back(Vector3f(0, 0, 0));
    dynamic_array<BoneInfluence> skin;
    const BoneInfluence influence = {{1, 0, 0, 0}, {2, 0, 0, 0}};
    skin.push_back(influence);
    skin.push_back(influence);
    dynamic_array<uint32_t> triangles;
    dynamic_array<int> remap;
    EXPECT_TRUE(WeldVertices(positions, &skin, triangles, remap));
    EXPECT_EQ(skin.size(), 1u);
    EXPECT_EQ(skin[0].boneIndex[0], 2);
}

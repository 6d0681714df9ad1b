/*
 * Checks what the navigation settings objects expose through their type trees and how loading them
 * affects the navigation manager. The first test resets a layers object and compares its generated
 * field names and flags with the layer data; the second loads a settings object whose reference
 * resolves to no mesh and expects no crowd.
 */
#include "tests/support/physics/PhysicsFixture.h"

#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Serialize/TypeTree.h"

#include <string>

TEST_F(PhysicsTest, ResetLayersSerializeTheirFieldsByName)
{
    NavMeshLayers* layers = static_cast<NavMeshLayers*>(
        Object::Produce(NavMeshLayers::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    layers->Reset();
    EXPECT_EQ(layers->GetLayer(0).name, "Default");
    EXPECT_EQ(layers->GetLayer(2).cost, 2.0f);
    EXPECT_EQ(layers->GetLayer(31).editType, 3);

    TypeTree tree;
    BuildObjectTypeTree(*layers, tree);
    ASSERT_EQ(tree.m_Children.size(), 32u);
    int index = 0;
    for (const TypeTree& field : tree.m_Children)
    {
        // Numbering restarts after the three built-in layers: index 2 gives "Built-in Layer 2",
        // index 3 gives "User Layer 0" and index 31 gives "User Layer 28".
        const std::string expected =
            index < 3 ? "Built-in Layer " + std::to_string(index) : "User Layer " + std::to_string(index - 3);
        EXPECT_EQ(field.m_Name, expected);
        EXPECT_EQ(field.m_Type, "NavMeshLayerData");
        ASSERT_EQ(field.m_Children.size(), 3u);
        auto child = field.m_Children.begin();
        // The iterator takes the children in the order name, cost, editType, so reordering the
        // serialized fields breaks these reads.
        const uint32_t nameFlags = child->m_MetaFlag & 0x1F;
        EXPECT_EQ(child->m_Name, "name");
        ++child;
        const uint32_t costFlags = child->m_MetaFlag & 0x1F;
        ++child;
        EXPECT_EQ(child->m_MetaFlag & 0x1F, 17u) << "editType";
        // Bit 1 of editType frees the name and bit 2 the cost. Layer 31 has 3, so both its flags
        // are 0; a clear bit gives 16.
        const int editType = layers->GetLayer(index).editType;
        EXPECT_EQ(nameFlags, (editType & 1) != 0 ? 0u : 16u) << expected;
        EXPECT_EQ(costFlags, (editType & 2) != 0 ? 0u : 16u) << expected;
        if (index == 1)
        {
            EXPECT_EQ(nameFlags, 16u) << "Not Walkable's name";
            EXPECT_EQ(costFlags, 16u) << "Not Walkable's cost";
        }
        ++index;
    }
}

TEST_F(PhysicsTest, NavMeshSettingsNeverMakeACrowd)
{
    NavMeshSettings* settings = static_cast<NavMeshSettings*>(
        Object::Produce(NavMeshSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    TypeTree tree;
    BuildObjectTypeTree(*settings, tree);
    ASSERT_EQ(tree.m_Children.size(), 1u);
    EXPECT_EQ(tree.m_Children.front().m_Type, "PPtr<NavMesh>");
    EXPECT_EQ(tree.m_Children.front().m_Name, "m_NavMesh");

    NavigationManager* navigation = GetNavigationManager();
    ASSERT_NE(navigation, nullptr) << "made by the class's initialise callback";
    // A reference to something that is not a navigation mesh resolves to none.
    settings->SetNavMeshInstanceID(manager->GetInstanceID());
    settings->AfterLoad(kDidLoadFromDisk);
    // The load is counted even though the reference yields no mesh.
    EXPECT_EQ(navigation->GetLoadCount(), 1);
    EXPECT_FALSE(navigation->HasCrowd());
    time->SetTime(0.5);
    UpdateNavigationCrowd();
    EXPECT_FALSE(navigation->HasCrowd());
}

/*
 * Follows a physic material from its stored fields to the kit material that colliders use. Each
 * test changes fields, wakes the material with AfterLoad, which carries them into the kit, and
 * reads the kit's description back. Entry 0 of the shared material table stands for the default,
 * and the last test checks which index a shape holds before and after its material is destroyed.
 */
#include "tests/support/physics/PhysicsFixture.h"

#include "Runtime/Dynamics/KitMaterials.h"

namespace
{
// Needs a material that has been woken, because the kit material it dereferences is made by
// AfterLoad.
KitMaterialDesc DescOf(const PhysicMaterial& material)
{
    KitMaterialDesc desc;
    material.GetKitMaterial()->saveToDesc(desc);
    return desc;
}

KitMaterialDesc DefaultDesc()
{
    KitMaterialDesc desc;
    GetKitMaterialTable()->getMaterialFromIndex(0)->saveToDesc(desc);
    return desc;
}
} // namespace

TEST_F(PhysicsTest, BouncinessIsClampedIntoTheKit)
{
    struct Case
    {
        // The first number is stored and the second is what the kit must report: 1.7 becomes 1 and
        // -0.5 becomes 0, while the stored field is untouched.
        float bounciness;
        float restitution;
    } cases[] = {{1.7f, 1.0f}, {-0.5f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}};
    PhysicMaterial& material = MakeMaterial();
    EXPECT_EQ(material.GetMaterialIndex(), -1) << "no kit material before waking";
    for (const Case& c : cases)
    {
        material.bounciness = c.bounciness;
        material.AfterLoad(kDefaultAwakeFromLoad);
        EXPECT_FLOAT_EQ(DescOf(material).restitution, c.restitution) << c.bounciness;
        EXPECT_FLOAT_EQ(material.bounciness, c.bounciness) << "the stored value stays";
    }
    EXPECT_GT(material.GetMaterialIndex(), 0);
}

TEST_F(PhysicsTest, AnisotropyNeedsALongEnoughDirection)
{
    PhysicMaterial& material = MakeMaterial();
    // A length of 0.05 counts as no direction, so the flag stays clear and the kit's vector stays
    // zero.
    material.frictionDirection2 = Vector3f(0.0f, 0.05f, 0.0f);
    material.AfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(DescOf(material).flags & kMaterialAnisotropic, 0u);
    EXPECT_FLOAT_EQ(DescOf(material).dirOfAnisotropy.y, 0.0f);

    // Length 3 is accepted and normalised, so the kit receives y = 1.
    material.frictionDirection2 = Vector3f(0.0f, 3.0f, 0.0f);
    material.AfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(DescOf(material).flags & kMaterialAnisotropic, uint32_t(kMaterialAnisotropic));
    EXPECT_FLOAT_EQ(DescOf(material).dirOfAnisotropy.y, 1.0f);
    EXPECT_FLOAT_EQ(DescOf(material).dirOfAnisotropy.x, 0.0f);
}

TEST_F(PhysicsTest, TheDefaultMaterialBecomesMaterialZero)
{
    PhysicMaterial& material = MakeMaterial();
    material.dynamicFriction = 0.25f;
    material.AfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(DefaultDesc().dynamicFriction, 0.6f) << "not the default yet";

    manager->SetDefaultMaterial(&material);
    EXPECT_FLOAT_EQ(DefaultDesc().dynamicFriction, 0.25f);
    material.dynamicFriction = 0.75f;
    material.AfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(DefaultDesc().dynamicFriction, 0.75f) << "waking the default again updates material 0";

    // Clearing the default puts the built-in friction of 0.6 back into entry 0 rather than leaving
    // the last material's 0.75.
    manager->SetDefaultMaterial(nullptr);
    EXPECT_FLOAT_EQ(DefaultDesc().dynamicFriction, 0.6f);
}

TEST_F(PhysicsTest, CollidersCarryTheirMaterialsIndex)
{
    PhysicMaterial& material = MakeMaterial();
    material.AfterLoad(kDefaultAwakeFromLoad);
    GameObject& wall = MakeObject("wall");
    TestBoxCollider& box = AddBox(wall);
    EXPECT_EQ(box.GetShape()->getMaterial(), 0);
    box.SetMaterial(&material);
    EXPECT_EQ(box.GetShape()->getMaterial(), material.GetMaterialIndex());

    // A destroyed material releases its kit material; the shape keeps its index.
    const int index = material.GetMaterialIndex();
    DeleteObjectWithLabel(&material);
    EXPECT_EQ(GetKitMaterialTable()->getMaterialFromIndex(uint16_t(index)), nullptr);
    EXPECT_EQ(box.GetShape()->getMaterial(), index);
}

/*
 * Mirrors the asset's friction and bounce fields into one kit material. The fields are plain data:
 * a change reaches the kit only when AfterLoad runs, which creates the kit material or updates it,
 * applies the anisotropy and, for the default material, refreshes the scene's material 0.
 * SaveAndRelease and RecreateSaved work as a pair that carries the description across a change of
 * scene.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"

#include <algorithm>
#include <cmath>

// The defaults repeat those in Reset, so change both together.
PhysicMaterial::PhysicMaterial(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), dynamicFriction(0.4f), staticFriction(0.4f), bounciness(0.0f),
      frictionCombine(0), bounceCombine(0), frictionDirection2(0.0f, 0.0f, 0.0f), dynamicFriction2(0.0f),
      staticFriction2(0.0f), m_Material(nullptr), m_MaterialIndex(-1), m_HasSaved(false)
{
}

PhysicMaterial::~PhysicMaterial()
{
    KitMaterialTable* table = GetKitMaterialTable();
    // Without a table there is nothing to release from, and the pointer is merely dropped.
    if (m_Material != nullptr && table != nullptr)
        table->releaseMaterial(*m_Material);
    m_Material = nullptr;
}

void PhysicMaterial::RegisterClass()
{
    EnsureBaseRegistered(NamedObject::kClassID);
    Object::RegisterClass(kClassID, NamedObject::kClassID, "PhysicMaterial", sizeof(PhysicMaterial),
                          ProduceObject<PhysicMaterial>, false);
}

void PhysicMaterial::InitializeClass()
{
    RegisterFieldRename("PhysicMaterial", "bouncyness", "bounciness");
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)

void PhysicMaterial::Reset()
{
    NamedObject::Reset();
    dynamicFriction = 0.4f;
    staticFriction = 0.4f;
    bounciness = 0.0f;
    frictionCombine = 0;
    bounceCombine = 0;
    frictionDirection2 = Vector3f(0.0f, 0.0f, 0.0f);
    dynamicFriction2 = 0.0f;
    staticFriction2 = 0.0f;
}

void PhysicMaterial::AfterLoad(int mode)
{
    NamedObject::AfterLoad(mode);
    KitMaterialDesc desc;
    // Starting from the current description keeps the settings that are not overwritten below.
    if (m_Material != nullptr)
        m_Material->saveToDesc(desc);
    desc.dynamicFriction = dynamicFriction;
    desc.staticFriction = staticFriction;
    // A bounciness of 1.5 becomes 1 and -0.2 becomes 0. NaN is replaced first because std::clamp
    // would pass it through.
    desc.restitution = std::clamp(std::isnan(bounciness) ? 0.0f : bounciness, 0.0f, 1.0f);
    desc.frictionCombineMode = PhysicsKit::CombineMode(frictionCombine);
    desc.restitutionCombineMode = PhysicsKit::CombineMode(bounceCombine);
    desc.dynamicFrictionV = dynamicFriction2;
    desc.staticFrictionV = staticFriction2;
    // Updating in place keeps the material's index, so shapes that carry it see the new values.
    if (m_Material != nullptr)
        m_Material->loadFromDesc(desc);
    else if (KitMaterialTable* table = GetKitMaterialTable())
    {
        m_Material = table->createMaterial(desc);
        m_MaterialIndex = m_Material != nullptr ? m_Material->getMaterialIndex() : -1;
    }
    if (m_Material == nullptr)
        return;
    // Runs before the copy below, so that material 0 receives the anisotropy as well.
    ApplyAnisotropy();
    PhysicsManager* manager = GetPhysicsManager();
    if (manager != nullptr && manager->GetDefaultMaterialInstanceID() == GetInstanceID())
        CopyToDefault();
}

void PhysicMaterial::ApplyAnisotropy()
{
    KitMaterialDesc desc;
    m_Material->saveToDesc(desc);
    const float length = Magnitude(frictionDirection2);
    // Written as a negation so that a NaN length also lands here. A direction of (0.05, 0, 0) is
    // too short and turns anisotropy off; (0, 0, 2) is normalised to (0, 0, 1) and turns it on.
    if (!(length >= 0.1f))
    {
        desc.dirOfAnisotropy = {0.0f, 0.0f, 0.0f};
        desc.flags &= ~uint32_t(kMaterialAnisotropic);
    }
    else
    {
        desc.dirOfAnisotropy = ToKit(frictionDirection2 / length);
        desc.flags |= kMaterialAnisotropic;
    }
    m_Material->loadFromDesc(desc);
}

void PhysicMaterial::CopyToDefault()
{
    KitMaterialTable* table = GetKitMaterialTable();
    if (m_Material == nullptr || table == nullptr)
        return;
    KitMaterialDesc desc;
    m_Material->saveToDesc(desc);
    // Copies values, not a link: later changes to this material reach material 0 only through
    // another copy.
    table->getMaterialFromIndex(0)->loadFromDesc(desc);
}

void PhysicMaterial::SaveAndRelease()
{
    if (m_Material == nullptr)
        return;
    m_Material->saveToDesc(m_Saved);
    m_HasSaved = true;
    if (KitMaterialTable* table = GetKitMaterialTable())
        table->releaseMaterial(*m_Material);
    m_Material = nullptr;
}

void PhysicMaterial::RecreateSaved()
{
    KitMaterialTable* table = GetKitMaterialTable();
    // A material that already exists is kept, so an AfterLoad that ran in between is not
    // overridden by the saved description.
    if (!m_HasSaved || table == nullptr || m_Material != nullptr)
        return;
    m_Material = table->createMaterial(m_Saved);
    // Read again because the table may hand out a different index than before.
    m_MaterialIndex = m_Material != nullptr ? m_Material->getMaterialIndex() : -1;
    m_HasSaved = false;
}

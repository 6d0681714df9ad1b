// The asset that gives colliders their friction and bounce. Each material
// owns one kit material in the main scene (created by its first AfterLoad);
// colliders put its index on their shapes. The physics manager's default
// material also becomes the scene's material 0.
//
// ClassID 134. Main thread only.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Dynamics/KitMaterials.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeObject.h"

class PhysicMaterial : public NamedObject
{
public:
    enum
    {
        kClassID = 134
    };

    PhysicMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicMaterial() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    DECLARE_OBJECT_SERIALIZE(PhysicMaterial)

    void AfterLoad(int mode) override;
    void Reset() override;

    // -1 before the material has been woken.
    int GetMaterialIndex() const { return m_MaterialIndex; }
    KitMaterial* GetKitMaterial() const { return m_Material; }
    // Loads the kit material's description into the main scene's material 0.
    void CopyToDefault();
    // Scene rebuild and kit shutdown: keep the description, release the kit
    // material; RecreateSaved makes it again in the current main scene.
    void SaveAndRelease();
    void RecreateSaved();

    float dynamicFriction;
    float staticFriction;
    float bounciness;
    SInt32 frictionCombine;
    SInt32 bounceCombine;
    Vector3f frictionDirection2;
    float dynamicFriction2;
    float staticFriction2;

private:
    void ApplyAnisotropy();

    KitMaterial* m_Material;
    int m_MaterialIndex;
    bool m_HasSaved;
    KitMaterialDesc m_Saved;
};

template <class TransferFunction> void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(dynamicFriction, "dynamicFriction");
    transfer.Transfer(staticFriction, "staticFriction");
    transfer.Transfer(bounciness, "bounciness");
    transfer.Transfer(frictionCombine, "frictionCombine");
    transfer.Transfer(bounceCombine, "bounceCombine");
    transfer.Transfer(frictionDirection2, "frictionDirection2");
    transfer.Transfer(dynamicFriction2, "dynamicFriction2");
    transfer.Transfer(staticFriction2, "staticFriction2");
}

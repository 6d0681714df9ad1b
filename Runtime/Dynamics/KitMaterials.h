// The main scene's material table: friction and bounce records addressed by
// the index that shapes carry (PhysicsKit::ShapeDesc::materialIndex).
//
// The physics kit's own materials are being added to it separately; until
// they are, this table stands in for them with the kit's interface (create,
// release, load from and save to a description, material 0 always present as
// the default). Only the values are kept here: the simulation does not yet
// read friction or restitution from the shapes' indices.
//
// One table per main scene, made and released with it. Main thread only.
#pragma once

#include "External/PhysicsKit/PhysicsKit.h"

#include <cstdint>
#include <vector>

enum KitMaterialFlag : uint32_t
{
    kMaterialAnisotropic = 1,
    kMaterialDisableStrongFriction = 16,
};

enum KitCombineMode : int
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};

struct KitMaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    PhysicsKit::Vec3 dirOfAnisotropy{1.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
    int frictionCombineMode = kCombineAverage;
    int restitutionCombineMode = kCombineAverage;
};

class KitMaterial
{
public:
    explicit KitMaterial(uint16_t index) : m_Index(index) {}
    uint16_t getMaterialIndex() const { return m_Index; }
    void loadFromDesc(const KitMaterialDesc& desc) { m_Desc = desc; }
    void saveToDesc(KitMaterialDesc& desc) const { desc = m_Desc; }
    void setDirOfAnisotropy(const PhysicsKit::Vec3& dir) { m_Desc.dirOfAnisotropy = dir; }
    void setFlags(uint32_t flags) { m_Desc.flags = flags; }
    uint32_t getFlags() const { return m_Desc.flags; }

private:
    uint16_t m_Index;
    KitMaterialDesc m_Desc;
};

class KitMaterialTable
{
public:
    KitMaterialTable();
    ~KitMaterialTable();
    KitMaterialTable(const KitMaterialTable&) = delete;
    KitMaterialTable& operator=(const KitMaterialTable&) = delete;

    // A new material from desc at the lowest free index above 0.
    KitMaterial* createMaterial(const KitMaterialDesc& desc);
    // Material 0 cannot be released; others free their index.
    void releaseMaterial(KitMaterial& material);
    // Null for an index that holds no material.
    KitMaterial* getMaterialFromIndex(uint16_t index) const;
    int getNbMaterials() const;

private:
    std::vector<KitMaterial*> m_Materials;
};

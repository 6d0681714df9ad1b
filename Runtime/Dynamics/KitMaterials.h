// The main scene's material table, as the physic materials and the physics
// manager use it: the kit's own materials (friction, restitution and their
// combine modes, applied to each contact), addressed by the index that
// shapes carry (PhysicsKit::ShapeDesc::materialIndex). Material 0 is the
// scene's default, used by every shape without a material.
//
// One table per main scene, made and released with it. Main thread only.
#pragma once

#include "External/PhysicsKit/PhysicsKit.h"

#include <cstdint>

typedef PhysicsKit::Material KitMaterial;
typedef PhysicsKit::MaterialDesc KitMaterialDesc;

using PhysicsKit::kMaterialAnisotropic;
// The flag the physics manager adds to the second of its two extra
// materials (the kit's flag 16: no friction).
const uint32_t kSecondExtraMaterialFlag = PhysicsKit::kMaterialDisableFriction;

class KitMaterialTable
{
public:
    explicit KitMaterialTable(PhysicsKit::Scene& scene) : m_Scene(scene) {}
    KitMaterialTable(const KitMaterialTable&) = delete;
    KitMaterialTable& operator=(const KitMaterialTable&) = delete;

    // A new material at the lowest free index above 0; null for a
    // description the kit refuses.
    KitMaterial* createMaterial(const KitMaterialDesc& desc) { return m_Scene.createMaterial(desc); }
    // Material 0 cannot be released; others free their index.
    void releaseMaterial(KitMaterial& material) { m_Scene.releaseMaterial(material); }
    // Null for an index that holds no material.
    KitMaterial* getMaterialFromIndex(uint16_t index) const { return m_Scene.getMaterialFromIndex(index); }
    int getNbMaterials() const { return int(m_Scene.getNbMaterials()); }

private:
    PhysicsKit::Scene& m_Scene;
};

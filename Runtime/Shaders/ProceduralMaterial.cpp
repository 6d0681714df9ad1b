/*
 * Serializes a procedural material's fields after those of its base material, copies them into a
 * material instance and registers the class under the base material's ID.
 */
#include "Runtime/Shaders/ProceduralMaterial.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializeObject.h"

ProceduralMaterial::ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Duzad::Material(label, mode)
{
}

ProceduralMaterial::~ProceduralMaterial()
{
}

template <class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    // The base material's values go first; a change to the order of these calls changes the stored
    // layout.
    transfer.Transfer(static_cast<Duzad::Material&>(*this), "Base");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Inputs, "m_Inputs");
    transfer.Transfer(m_Flags, "m_Flags");
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

void ProceduralMaterial::CopyProceduralFieldsTo(ProceduralMaterial& copy) const
{
    copy.m_SubstancePackage = m_SubstancePackage;
    copy.m_Width = m_Width;
    copy.m_Height = m_Height;
    copy.m_Textures = m_Textures;
    copy.m_Inputs = m_Inputs;
    // The mask 0xAA clears bits 1, 3, 5 and 7, then 0x88 sets 3 and 7 again: 0x03 becomes 0x89,
    // and 0x22 becomes 0x88.
    copy.m_Flags = (m_Flags & ~0xAAu) | 0x88u;
}

void ProceduralMaterial::RegisterClass()
{
    if (!IsClassRegistered(Duzad::Material::kClassID))
        Duzad::Material::RegisterClass();
    Object::RegisterClass(kClassID, Duzad::Material::kClassID, "ProceduralMaterial", sizeof(ProceduralMaterial),
                          ProduceObject<ProceduralMaterial>, false);
}

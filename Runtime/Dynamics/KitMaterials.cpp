/*
 * Stores kit materials in an array whose position is the index that shapes carry, so a live
 * material must not move to another slot. Releasing leaves a null hole, and creating fills the
 * lowest hole before the array grows. Slot 0 is filled with the table and stays until its
 * destruction.
 */
#include "Runtime/Dynamics/KitMaterials.h"

KitMaterialTable::KitMaterialTable()
{
    m_Materials.push_back(new KitMaterial(0));
}

KitMaterialTable::~KitMaterialTable()
{
    for (KitMaterial* material : m_Materials)
        delete material;
}

KitMaterial* KitMaterialTable::createMaterial(const KitMaterialDesc& desc)
{
    size_t index = 1;
    // With slots 1 to 3 taken and 2 released, the search stops at 2; without a hole it stops at
    // size(), which means append.
    while (index < m_Materials.size() && m_Materials[index] != nullptr)
        ++index;
    if (index > 0xFFFF)
        return nullptr;
    KitMaterial* material = new KitMaterial(uint16_t(index));
    material->loadFromDesc(desc);
    if (index == m_Materials.size())
        m_Materials.push_back(material);
    else
        m_Materials[index] = material;
    return material;
}

void KitMaterialTable::releaseMaterial(KitMaterial& material)
{
    const uint16_t index = material.getMaterialIndex();
    if (index == 0 || index >= m_Materials.size() || m_Materials[index] != &material)
        return;
    m_Materials[index] = nullptr;
    delete &material;
}

KitMaterial* KitMaterialTable::getMaterialFromIndex(uint16_t index) const
{
    return index < m_Materials.size() ? m_Materials[index] : nullptr;
}

int KitMaterialTable::getNbMaterials() const
{
    int count = 0;
    for (KitMaterial* material : m_Materials)
        count += material != nullptr ? 1 : 0;
    return count;
}

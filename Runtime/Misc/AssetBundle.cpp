/*
 * Registers the bundle class and ties the lifetime of the archive reference and the kept strings
 * to the bundle.
 */
#include "Runtime/Misc/AssetBundle.h"

#include "Runtime/Serialize/SerializeObject.h"

AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Archive(nullptr)
{
    // Bundles survive scene loads and are never written.
    Object::SetHideFlags(kHideFlagsDontSave);
}

AssetBundle::~AssetBundle()
{
    // Setting null goes through the same path as a replacement, so a held reference is released
    // once and an empty bundle releases nothing.
    SetArchiveReference(nullptr);
    m_OwnedStrings.reset();
}

void AssetBundle::RegisterClass()
{
    if (!IsClassRegistered(NamedObject::kClassID))
        NamedObject::RegisterClass();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "AssetBundle", sizeof(AssetBundle),
                          ProduceObject<AssetBundle>, false);
}

IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

void AssetBundle::SetArchiveReference(AssetBundleArchiveReference* archive)
{
    if (m_Archive != nullptr && m_Archive != archive)
        m_Archive->Release();
    m_Archive = archive;
}

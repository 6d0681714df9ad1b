/*
 * Defines the test classes' field transfers, the fake manager's tables and the fixture's setup.
 * Each class has one templated Transfer that serves reading, writing and reference remapping
 * alike, so the order of its calls is the data layout. SetUp registers the classes in an emptied
 * registry, and from then on Object::Produce can create them by class ID, for the fixture's Make
 * as well as for the fake manager's loads. TearDown deletes the objects from Make first and then
 * empties the registry again.
 */
#include "tests/Runtime/Serialize/SerializeTestClasses.h"

EverythingObject::EverythingObject(MemoryLabel label, ObjectCreationMode mode)
    : Object(label, mode), m_Name(stl_allocator<char>(kMemSTL)), m_Bytes(kMemSerialization), m_Points(kMemSerialization)
{
}

template <class TransferFunction>
void EverythingObject::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Float, "m_Float");
    transfer.Transfer(m_Int, "m_Int");
    transfer.Transfer(m_Unsigned, "m_Unsigned");
    transfer.Transfer(m_SInt32, "m_SInt32");
    transfer.Transfer(m_UInt32, "m_UInt32");
    transfer.Transfer(m_Bool, "m_Bool");
    transfer.Transfer(m_Byte, "m_Byte");
    transfer.Transfer(m_Char, "m_Char");
    // Three one-byte fields come before this, so the position is padded before the larger ones.
    // The padding is part of the layout and must stay in the same place for reading and writing.
    transfer.Align();
    transfer.Transfer(m_Short, "m_Short");
    transfer.Transfer(m_UShort, "m_UShort");
    transfer.Transfer(m_Double, "m_Double");
    transfer.Transfer(m_Vector2, "m_Vector2");
    transfer.Transfer(m_Vector3, "m_Vector3");
    transfer.Transfer(m_Vector4, "m_Vector4");
    transfer.Transfer(m_Rotation, "m_Rotation");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Numbers, "m_Numbers");
    transfer.Transfer(m_Words, "m_Words");
    transfer.Transfer(m_Bytes, "m_Bytes");
    transfer.Transfer(m_Points, "m_Points");
    transfer.Transfer(m_Curve, "m_Curve");
    SInt32 typelessSize = SInt32(m_Typeless.size());
    transfer.TransferTypelessDataHeader(typelessSize, "m_Typeless");
    // When reading, the header call has just replaced typelessSize with the stored size, so the
    // vector must grow to it before the bytes are copied in. When writing it already has that
    // size.
    if (transfer.IsReading())
        m_Typeless.resize(size_t(typelessSize));
    transfer.TransferTypelessData(typelessSize, m_Typeless.empty() ? nullptr : m_Typeless.data());
    transfer.Transfer(m_Reference, "m_Reference");
    transfer.Transfer(m_Cached, "m_Cached");
    // Of the three reference fields only this list is marked strong.
    transfer.Transfer(m_References, "m_References", kMetaStrongReference);
}

void EverythingObject::RegisterClass()
{
    // Each test class registers Object itself before its own entry, so it does not matter which of
    // their callbacks runs first.
    Object::RegisterObjectClass();
    Object::RegisterClass(kClassID, 0, "EverythingObject", sizeof(EverythingObject), ProduceObject<EverythingObject>,
                          false);
}
IMPLEMENT_OBJECT_SERIALIZE(EverythingObject)

template <class TransferFunction>
void SmallObject::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(a, "a");
    transfer.Transfer(b, "b");
    transfer.Transfer(c, "c");
    transfer.Align();
    transfer.Transfer(d, "d");
}

void SmallObject::RegisterClass()
{
    Object::RegisterObjectClass();
    Object::RegisterClass(kClassID, 0, "SmallObject", sizeof(SmallObject), ProduceObject<SmallObject>, false);
}
IMPLEMENT_OBJECT_SERIALIZE(SmallObject)

template <class TransferFunction>
void LinkObject::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Strong, "m_Strong", kMetaStrongReference);
    transfer.Transfer(m_Weak, "m_Weak", kMetaHierarchyLink | kMetaHidden);
    // The flags apply to every element of the list. The strong flag is what makes
    // CollectReferences follow it; m_Weak has the other two flags and is not followed.
    transfer.Transfer(m_Children, "m_Children", kMetaHierarchyLink | kMetaStrongReference | kMetaHidden);
    transfer.Transfer(m_Owner, "m_Owner");
}

void LinkObject::RegisterClass()
{
    Object::RegisterObjectClass();
    Object::RegisterClass(kClassID, 0, "LinkObject", sizeof(LinkObject), ProduceObject<LinkObject>, false);
}
IMPLEMENT_OBJECT_SERIALIZE(LinkObject)

template <class TransferFunction>
void TextObject::Transfer(TransferFunction& transfer)
{
    // The constexpr test keeps this call out of the other instantiations, whose transfer types
    // then need no ArmResourceImage. A negative armGroup, the default, turns arming off.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        if (armGroup >= 0)
            transfer.ArmResourceImage(ResourceImageGroup(armGroup));
    transfer.Transfer(m_Text, "m_Text");
    // Arming covers only the next string or array, so it is repeated before each of the three
    // fields.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        if (armGroup >= 0)
            transfer.ArmResourceImage(ResourceImageGroup(armGroup));
    transfer.Transfer(m_Data, "m_Data");
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        if (armGroup >= 0)
            transfer.ArmResourceImage(ResourceImageGroup(armGroup));
    transfer.Transfer(m_Keys, "m_Keys");
    // Never armed and read last, so its value shows whether the reader stood at the right place
    // after the fields before it.
    transfer.Transfer(m_After, "m_After");
}

void TextObject::RegisterClass()
{
    Object::RegisterObjectClass();
    Object::RegisterClass(kClassID, 0, "TextObject", sizeof(TextObject), ProduceObject<TextObject>, false);
}
IMPLEMENT_OBJECT_SERIALIZE(TextObject)

int FakePersistentManager::LocalIdentifierToInstanceID(int fileID, int pathID)
{
    // A pair not in the table gives 0, the ID of the null reference.
    const auto found = m_Table.find({fileID, pathID});
    return found != m_Table.end() ? found->second : 0;
}

void FakePersistentManager::InstanceIDToLocalIdentifier(int instanceID, int& fileID, int& pathID)
{
    // Searches by value in key order, so if two pairs share an instance ID the lowest file ID and
    // then the lowest path ID wins. With no match both outputs keep the caller's values.
    for (const auto& entry : m_Table)
    {
        if (entry.second == instanceID)
        {
            fileID = entry.first.first;
            pathID = entry.first.second;
            return;
        }
    }
}

Object* FakePersistentManager::LoadPersistentObject(int instanceID)
{
    // Recorded before the lookup, so requests that fail are listed too.
    loads.push_back(instanceID);
    const auto found = m_Loadable.find(instanceID);
    if (found == m_Loadable.end())
        return nullptr;
    Object* object = Object::Produce(found->second, instanceID, kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr)
    {
        object->AfterLoad(kDidLoadFromDisk);
        // The list does not own the object; the test that caused the load has to delete it.
        loaded.push_back(object);
    }
    return object;
}

Object* FakePersistentManager::LoadPersistentObjectThreaded(int instanceID)
{
    threadedLoads.push_back(instanceID);
    const auto found = m_Loadable.find(instanceID);
    if (found == m_Loadable.end())
        return nullptr;
    // Unlike the main-thread load, the object is created in loading-thread mode and AfterLoad is
    // not called here.
    Object* object = Object::Produce(found->second, instanceID, kMemBaseObject, kCreateObjectFromLoadingThread);
    if (object != nullptr)
        loaded.push_back(object);
    return object;
}

void SerializeTest::SetUp()
{
    // Clears whatever classes an earlier test left registered, so that only those added below are
    // present.
    Object::CleanupAllClasses();
    RegisterClassCallbacks(EverythingObject::kClassID, &EverythingObject::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(SmallObject::kClassID, &SmallObject::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(LinkObject::kClassID, &LinkObject::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(TextObject::kClassID, &TextObject::RegisterClass, nullptr, nullptr);
    // Must follow the callbacks above, since it is this call that runs them to fill the registry.
    Object::InitializeAllClasses();
}

void SerializeTest::TearDown()
{
    // Objects are deleted while their classes are still registered.
    for (Object* object : m_Made)
        DeleteObjectWithLabel(object);
    m_Made.clear();
    Object::CleanupAllClasses();
}

/*
 * Runs an object's own binary read and write functions against a byte array, so that its
 * persistent state can be saved, restored or carried over to another object. CopySerializedState
 * chains the two directions through a temporary array. BuildObjectTypeTree makes the same kind of
 * pass with a transfer that records the layout instead of the bytes.
 */
#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Log.h"

void WriteObjectToBytes(Object& object, dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    bytes.clear();
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.SetFlags(flags);
    transfer.GetCachedWriter().BeginWrite(writer);
    object.WriteBinary(transfer);
    // The position is taken while the writer is still open; the write counts as good only if
    // finishing succeeds and the array then holds exactly that many bytes.
    const size_t written = transfer.GetCachedWriter().GetPosition();
    const bool finished = transfer.GetCachedWriter().FinishWriting();
    if (!finished || written != bytes.size())
        ErrorString("Error while writing serialized data.");
}

void ReadObjectFromBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    // The reader only reads; it takes the array by reference like the writer.
    MemoryCacheReader reader(const_cast<dynamic_array<uint8_t>&>(bytes));
    BinaryReadTransfer transfer;
    transfer.SetFlags(flags);
    transfer.GetCachedReader().BeginRead(reader, 0, bytes.size());
    object.ReadBinary(transfer);
    const size_t end = transfer.GetCachedReader().EndRead();
    // Only an overrun is reported: with 12 bytes, ending at 16 logs an error, ending at 8 does
    // not.
    if (end > bytes.size())
        ErrorString("Error while reading serialized data.");
}

void CopySerializedState(Object& source, Object& destination)
{
    dynamic_array<uint8_t> bytes(kMemSerializationTemp);
    WriteObjectToBytes(source, bytes, 0);
    ReadObjectFromBytes(destination, bytes, 0);
    destination.ClearAfterCopy();
    destination.AfterLoad(kInstantiateOrCreateFromCode);
}

void BuildObjectTypeTree(Object& object, TypeTree& tree, uint32_t flags)
{
    const ClassRegistration* registration = Object::GetClassRegistration(object.GetClassID());
    // An unregistered class gets size 0, so no field address counts as inside the object and no
    // byte offset is recorded.
    TypeTreeTransfer transfer(tree, flags, &object, registration != nullptr ? registration->size : 0);
    object.BuildTypeTree(transfer);
}

// Connects a class's transfer function to the four transfer slots of Object.
//
// In the class:
//     DECLARE_OBJECT_SERIALIZE(MyClass)
// which declares GetTypeString (the class name, the type of the type-tree
// root), the template transfer function and the four slot overrides. In one
// source file, after the transfer function's definition:
//     IMPLEMENT_OBJECT_SERIALIZE(MyClass)
// Every slot makes the top-level call Transfer (object, "Base", 0): the
// type-tree transfer opens the root node "Base" typed with the class name,
// the others go straight to the class's function.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

#define DECLARE_OBJECT_SERIALIZE(CLASS)                                     \
public:                                                                     \
    static const char* GetTypeString() { return #CLASS; }                   \
    template <class TransferFunction>                                       \
    void Transfer(TransferFunction& transfer);                              \
    void WriteBinary(BinaryWriteTransfer& transfer) override;               \
    void ReadBinary(BinaryReadTransfer& transfer) override;                 \
    void RemapReferences(PPtrRemapTransfer& transfer) override;             \
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

#define IMPLEMENT_OBJECT_SERIALIZE(CLASS)                                                              \
    void CLASS::WriteBinary(BinaryWriteTransfer& transfer) { transfer.Transfer(*this, "Base", 0); }    \
    void CLASS::ReadBinary(BinaryReadTransfer& transfer) { transfer.Transfer(*this, "Base", 0); }      \
    void CLASS::RemapReferences(PPtrRemapTransfer& transfer) { transfer.Transfer(*this, "Base", 0); }  \
    void CLASS::BuildTypeTree(TypeTreeTransfer& transfer) { transfer.Transfer(*this, "Base", 0); }

// Describes object into tree (default-constructed), with byte offsets
// relative to the object and bounded by its class's registered size.
void BuildObjectTypeTree(Object& object, TypeTree& tree, uint32_t flags = 0);

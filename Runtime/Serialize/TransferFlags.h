// The two flag words of the transfer framework.
//
// TransferFlags: one word per transfer, set by whoever creates it and
// readable by every transfer function through GetFlags.
// FieldMetaFlags: one word per visited field, given by the class at the call.
// The binary transfers ignore meta flags entirely; type trees record them and
// the reference collector follows only references marked strong.
#pragma once

#include <cstdint>

enum TransferFlags : uint32_t
{
    kNoTransferFlags = 0,
    // References are (m_FileID, m_PathID) relative to a serialized file and
    // converted to and from instance IDs.
    kTransferFileReferences = 0x00000001,
    // Every object read from a serialized file carries it.
    kTransferFromMemoryFile = 0x00000100,
    // A file of the other byte order: its objects are created but not read.
    kTransferSwapEndian = 0x00000200,
    // Cloning: classes skip fields that must not be copied.
    kTransferCloning = 0x00004000,
    // Reads made on the loading thread.
    kTransferOnLoadingThread = 0x00800000,
    // Objects of the built-in resources file.
    kTransferBuiltinResources = 0x01000000,
};

enum FieldMetaFlags : uint32_t
{
    kNoMetaFlags = 0,
    kMetaHidden = 0x00000001,
    kMetaReadOnly = 0x00000010,
    // The reference collector follows a reference only when this bit is set
    // on it or on an enclosing field.
    kMetaStrongReference = 0x00000040,
    kMetaPlainValue = 0x00000800,
    kMetaDebugOnly = 0x00001000,
    // Set by type-tree generation on the field after which the class aligned.
    kMetaAligned = 0x00004000,
    // Set by type-tree generation on a node when any descendant is aligned.
    kMetaChildAligned = 0x00008000,
    kMetaHierarchyLink = 0x00010000,
    // Set by type-tree generation on vectors, quaternions and colours.
    kMetaCompactValue = 0x00200000,
};

// Integer names of the serialized layout. On this platform SInt32 and UInt32
// are the same C++ types as int and unsigned int, so a field of either is
// described as "int" or "unsigned int" in type trees.
typedef int8_t SInt8;
typedef uint8_t UInt8;
typedef int16_t SInt16;
typedef uint16_t UInt16;
typedef int32_t SInt32;
typedef uint32_t UInt32;

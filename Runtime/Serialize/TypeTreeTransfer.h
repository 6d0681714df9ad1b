// The type-tree transfer: runs a class's transfer function and records one
// TypeTree node per visited field instead of moving bytes.
//
// Node rules: a child inherits its father's meta flags (except
// kMetaChildAligned); a leaf's byte size is its value size; a father's size is
// the sum of its children's, or -1 once any child's is -1 (arrays); Align
// marks the last child kMetaAligned and the active node kMetaChildAligned,
// which spreads to every father. A field whose address lies inside the
// described object records its byte offset.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstddef>
#include <cstdint>

class TypeTreeTransfer
{
public:
    // tree: the (default-constructed) root to fill; objectStart and
    // objectSize bound the memory whose fields get byte offsets (objectStart
    // may be null).
    TypeTreeTransfer(TypeTree& tree, uint32_t flags, const void* objectStart, size_t objectSize);

    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool IsRemapping() const { return false; }

    void OpenNode(const char* fieldName, const char* typeName, const void* fieldAddress, uint32_t metaFlags);
    void CloseNode();
    void OpenArrayNode(const char* fieldName, const char* typeName, uint32_t metaFlags);
    void CloseArrayNode();
    void SetVersion(int version);
    void Align();

    // The node being filled (null before the root is opened and after it is
    // closed).
    TypeTree* GetActiveNode() const { return m_ActiveFather; }

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        typedef SerializeTraits<T> Traits;
        OpenNode(name, Traits::GetTypeString(), &data,
                 metaFlags | (Traits::kIsCompactValue ? uint32_t(kMetaCompactValue) : 0u));
        Traits::Transfer(data, *this);
        CloseNode();
    }

    template <class T>
    void TransferBasicData(T&)
    {
        m_ActiveFather->m_ByteSize = int32_t(sizeof(T));
    }

    template <class Container>
    void TransferArray(Container& data, const char* name, uint32_t metaFlags = 0)
    {
        typedef typename Container::value_type T;
        OpenArrayNode(name, "Array", metaFlags);
        T element{};
        Transfer(element, "data");
        CloseArrayNode();
        if constexpr (AlignsAfterArray<T>())
            Align();
    }

    template <class String>
    void TransferString(String&)
    {
        OpenArrayNode("Array", "Array", 0);
        char element = 0;
        Transfer(element, "data");
        CloseArrayNode();
        Align();
    }

    void TransferTypelessDataHeader(SInt32& byteCount, const char* name = "size", uint32_t metaFlags = 0);
    void TransferTypelessData(SInt32 byteCount, const void* data, uint32_t metaFlags = 0) {}

private:
    TypeTree& m_Tree;
    TypeTree* m_ActiveFather;
    uint32_t m_Flags;
    const uint8_t* m_ObjectStart;
    size_t m_ObjectSize;
    int32_t m_NextIndex;
};

/*
 * Builds a type tree as a class's transfer function visits its fields. m_ActiveFather acts as the
 * top of a stack threaded through the father pointers: OpenNode descends, CloseNode climbs back
 * and folds the finished node's size and alignment into its father. Opens and closes must
 * therefore pair up.
 */
#include "Runtime/Serialize/TypeTreeTransfer.h"

TypeTreeTransfer::TypeTreeTransfer(TypeTree& tree, uint32_t flags, const void* objectStart, size_t objectSize)
    : m_Tree(tree), m_ActiveFather(nullptr), m_Flags(flags), m_ObjectStart(static_cast<const uint8_t*>(objectStart)),
      m_ObjectSize(objectSize), m_NextIndex(0)
{
}

void TypeTreeTransfer::OpenNode(const char* fieldName, const char* typeName, const void* fieldAddress,
                                uint32_t metaFlags)
{
    TypeTree* node;
    if (m_ActiveFather == nullptr)
    {
        node = &m_Tree;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        m_ActiveFather->m_Children.emplace_back();
        node = &m_ActiveFather->m_Children.back();
        node->m_Father = m_ActiveFather;
        // A node inherits flags such as kMetaStrongReference from its father, but
        // kMetaChildAligned describes what lies below a node and so must not travel downwards.
        node->m_MetaFlag = (metaFlags | m_ActiveFather->m_MetaFlag) & ~uint32_t(kMetaChildAligned);
    }
    node->m_Type = typeName;
    node->m_Name = fieldName;
    // Starts at 0 rather than the constructor's -1, because children add to it and -1 would read
    // as a varying size.
    node->m_ByteSize = 0;
    node->m_Index = m_NextIndex++;
    m_ActiveFather = node;

    const uint8_t* field = static_cast<const uint8_t*>(fieldAddress);
    if (m_ObjectStart != nullptr && field != nullptr && field >= m_ObjectStart &&
        size_t(field - m_ObjectStart) < m_ObjectSize)
        node->m_ByteOffset = int32_t(field - m_ObjectStart);
    node->m_DirectPtr = const_cast<void*>(fieldAddress);
}

void TypeTreeTransfer::CloseNode()
{
    TypeTree* closed = m_ActiveFather;
    if (closed == nullptr)
        return;
    TypeTree* father = closed->m_Father;
    m_ActiveFather = father;
    if (father == nullptr)
        return;
    // Fields of 4 and 12 bytes make a father of 16; one varying child turns it into -1, and it
    // stays so whatever follows.
    if (father->m_ByteSize == -1 || closed->m_ByteSize == -1)
        father->m_ByteSize = -1;
    else
        father->m_ByteSize += closed->m_ByteSize;
    if (closed->m_MetaFlag & kMetaChildAligned)
        father->m_MetaFlag |= kMetaChildAligned;
}

void TypeTreeTransfer::OpenArrayNode(const char* fieldName, const char* typeName, uint32_t metaFlags)
{
    OpenNode(fieldName, typeName, nullptr, metaFlags);
    m_ActiveFather->m_IsArray = 1;
    OpenNode("size", "SInt32", nullptr, 0);
    m_ActiveFather->m_ByteSize = 4;
    CloseNode();
}

void TypeTreeTransfer::CloseArrayNode()
{
    // The count and the one sample element have summed to a fixed size by now, which says nothing
    // about the real length, so it is overwritten before CloseNode passes it to the father.
    if (m_ActiveFather != nullptr)
        m_ActiveFather->m_ByteSize = -1;
    CloseNode();
}

void TypeTreeTransfer::SetVersion(int version)
{
    if (m_ActiveFather != nullptr)
        m_ActiveFather->m_Version = version;
}

void TypeTreeTransfer::Align()
{
    if (m_ActiveFather == nullptr || m_ActiveFather->m_Children.empty())
        return;
    // The last child is already closed, so its own descendants do not inherit this flag.
    m_ActiveFather->m_Children.back().m_MetaFlag |= kMetaAligned;
    m_ActiveFather->m_MetaFlag |= kMetaChildAligned;
}

void TypeTreeTransfer::TransferTypelessDataHeader(SInt32&, const char* name, uint32_t metaFlags)
{
    OpenArrayNode(name, "TypelessData", metaFlags);
    UInt8 element = 0;
    Transfer(element, "data");
    CloseArrayNode();
    Align();
}

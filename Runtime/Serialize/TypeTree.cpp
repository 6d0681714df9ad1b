/*
 * Gives the layout tree value semantics and a lookup by path. Nodes own their children by value
 * but point back at their father with a raw pointer, so each copy has to aim its direct children
 * at itself again.
 */
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

TypeTree::TypeTree()
    : m_Children(stl_allocator<TypeTree>(kMemTypeTree)), m_Father(nullptr), m_ByteSize(-1), m_Index(-1),
      m_IsArray(0), m_Version(1), m_MetaFlag(0), m_ByteOffset(-1), m_DirectPtr(nullptr)
{
}

// The new node itself still carries the source's father; when it is an element of a copied child
// list, the enclosing node's RepointChildren corrects that. m_DirectPtr goes on pointing into the
// object first described.
TypeTree::TypeTree(const TypeTree& other)
    : m_Children(other.m_Children), m_Father(other.m_Father), m_Type(other.m_Type), m_Name(other.m_Name),
      m_ByteSize(other.m_ByteSize), m_Index(other.m_Index), m_IsArray(other.m_IsArray), m_Version(other.m_Version),
      m_MetaFlag(other.m_MetaFlag), m_ByteOffset(other.m_ByteOffset), m_DirectPtr(other.m_DirectPtr)
{
    RepointChildren();
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this == &other)
        return *this;
    m_Children = other.m_Children;
    m_Father = other.m_Father;
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    m_ByteOffset = other.m_ByteOffset;
    m_DirectPtr = other.m_DirectPtr;
    RepointChildren();
    return *this;
}

void TypeTree::RepointChildren()
{
    // Deeper levels were re-pointed by their own copy constructors.
    for (TypeTree& child : m_Children)
        child.m_Father = this;
}

const TypeTree* FindTypeTreeChild(const TypeTree& node, const char* path)
{
    const TypeTree* current = &node;
    const char* component = path;
    for (;;)
    {
        const char* dot = std::strchr(component, '.');
        const size_t length = dot != nullptr ? size_t(dot - component) : std::strlen(component);
        const TypeTree* found = nullptr;
        for (const TypeTree& child : current->m_Children)
        {
            // The component ends at a dot, not at a terminator, so the lengths must match before
            // the bytes are compared: "m_Pos" does not find "m_Position".
            if (child.m_Name.size() == length && std::memcmp(child.m_Name.data(), component, length) == 0)
            {
                found = &child;
                break;
            }
        }
        // Stops at a missing component or at the last one. For "a.b", finding "a" moves on to its
        // children, and the result for "b" is returned, null or not.
        if (found == nullptr || dot == nullptr)
            return found;
        current = found;
        component = dot + 1;
    }
}

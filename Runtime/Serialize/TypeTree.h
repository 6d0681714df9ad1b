// A description of one class's persistent layout: for every field its
// transfer function visits, a node with the field's name, type name, byte size
// in the binary stream (-1 when it varies), running index, version, meta flags
// and, for fields inside the described object's memory, their byte offset.
//
// Trees are built by running the class's transfer with TypeTreeTransfer
// (BuildObjectTypeTree); the binary read never consults them. Children are
// kept in a list, so fathers stay valid while a tree grows.
#pragma once

#include "Runtime/Allocator/STLAllocator.h"

#include <cstdint>
#include <list>
#include <string>

class TypeTree
{
public:
    typedef std::list<TypeTree, stl_allocator<TypeTree>> TypeTreeList;

    TypeTree();
    // Copies every field and, recursively, the children; the copied children
    // point at their new father.
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);

    TypeTreeList m_Children; // allocated under the "TypeTree" label
    TypeTree* m_Father;      // null for the root; not owned
    std::string m_Type;
    std::string m_Name;
    int32_t m_ByteSize;
    int32_t m_Index;
    int32_t m_IsArray;
    int32_t m_Version;
    uint32_t m_MetaFlag;
    int32_t m_ByteOffset;
    void* m_DirectPtr; // valid only while the described object lives

private:
    void RepointChildren();
};

// The descendant named by a path of field names joined by dots ("a.b.c"),
// or null.
const TypeTree* FindTypeTreeChild(const TypeTree& node, const char* path);

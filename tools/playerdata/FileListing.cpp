/*
 * Builds a readable listing of a serialized file as one string. DescribeSerializedFile writes the
 * header values, the object table and the externals straight from the file's accessors, then has
 * DescribeClassLayouts add one field tree for each distinct class in the table. The object data is
 * not read for this: a layout comes from a temporary object of the class.
 */
#include "tools/playerdata/FileListing.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Word.h"

#include <set>

namespace
{
// Appends the node and then its children, one level deeper each, in the order the tree holds them.
// Two blanks are written per level, so depth 2 starts a line with four.
void DescribeTypeTree(const TypeTree& node, int depth, std::string& out)
{
    out += std::string(size_t(depth) * 2, ' ');
    out += FormatString("%s %s\n", node.m_Type.c_str(), node.m_Name.c_str());
    for (const TypeTree& child : node.m_Children)
        DescribeTypeTree(child, depth + 1, out);
}

// The files carry no type trees, so each class's layout is the one its
// transfer gives a fresh object of the class (a script component's shows
// the component's own fields, not its script's).
void DescribeClassLayouts(const SerializedFile& file, std::string& out)
{
    std::set<int> described;
    out += "layouts:\n";
    for (const ObjectEntry& entry : file.GetObjects())
    {
        // insert tells whether the class ID is new, so a file with a hundred transforms lists
        // their layout once, at the place of the first.
        if (!described.insert(entry.classID).second)
            continue;
        // The object exists only to be walked and is destroyed at the end of the pass. A class
        // that cannot be produced gets a line saying so and the listing goes on.
        Object* object = Object::Produce(entry.classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
        {
            out += FormatString("  %d: no registered class\n", entry.classID);
            continue;
        }
        object->Reset();
        TypeTree tree;
        BuildObjectTypeTree(*object, tree);
        const char* name = Object::ClassNameOf(entry.classID);
        out += FormatString("  %d %s:\n", entry.classID, *name != 0 ? name : "?");
        // The tree's root stands for the object itself, which the line above has just named, so
        // the listing starts at its fields.
        for (const TypeTree& field : tree.m_Children)
            DescribeTypeTree(field, 2, out);
        Object::DestroyObject(object);
    }
}
} // namespace

std::string DescribeSerializedFile(const SerializedFile& file)
{
    std::string out;
    out += FormatString("file: %s\n", file.GetPathName().c_str());
    out += FormatString("version: %d\n", file.GetVersion());
    out += FormatString("engine version: \"%s\"\n", file.GetEngineVersion().c_str());
    out += FormatString("target platform: %d\n", file.GetTargetPlatform());
    out += FormatString("metadata size: %d\n", file.GetMetadataSize());
    out += FormatString("file size: %d\n", file.GetFileSize());
    out += FormatString("data offset: %d\n", file.GetDataOffset());
    out += FormatString("byte order: %s\n", file.IsBigEndian() ? "big-endian" : "little-endian");
    out += FormatString("objects: %d\n", int(file.GetObjects().size()));
    // The column widths here match those of the rows below; change them together or the headings
    // slip out of line.
    out += FormatString("  %8s %8s  %-24s %8s %8s\n", "path ID", "ClassID", "class", "start", "size");
    for (const ObjectEntry& entry : file.GetObjects())
    {
        const char* name = Object::ClassNameOf(entry.classID);
        // A class without a name shows as "?", its ClassID still standing beside it, and a deleted
        // entry stays in the table with a mark at the end.
        out += FormatString("  %8d %8d  %-24s %8d %8d%s\n", entry.pathID, entry.classID, *name != 0 ? name : "?",
                            entry.byteStart, entry.byteSize, entry.isDeleted != 0 ? "  deleted" : "");
    }
    out += FormatString("externals: %d\n", int(file.GetExternalCount()));
    for (size_t k = 0; k < file.GetExternalCount(); ++k)
    {
        const FileIdentifier& external = file.GetExternal(k);
        // Externals are numbered from 1 in the listing, while GetExternal counts from 0.
        out += FormatString("  %d: \"%s\" type %d\n", int(k + 1), external.pathName.c_str(), external.type);
    }
    DescribeClassLayouts(file, out);
    return out;
}

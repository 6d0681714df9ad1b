// Type trees: sizes, indexes, alignment and meta-flag rules, the nodes of
// strings, containers, references, curves and typeless data, byte offsets,
// copying, and finding fields by path.
#include "tests/Runtime/Serialize/SerializeTestClasses.h"

#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

#include <gtest/gtest.h>

namespace
{
// The tests run a class's Transfer function through a type-tree builder, then compare the
// resulting nodes with fixed names, sizes and flags and with the real member addresses. Nodes hold
// pointers into the described object and to their father node, so the object and the tree both
// have to stay in place while nodes are checked. Nested nodes are reached by dotted paths through
// FindTypeTreeChild, mostly by way of Child. The closing test covers the name registry, which
// works apart from the trees.
class TypeTreeTest : public SerializeTest
{
};

// A path that is not found fails the test but still returns a static empty tree, so callers can
// read members or chain another Child call without meeting a null pointer. The fallback has byte
// size and offset -1, which some checks below expect, but the failure is already recorded by then.
const TypeTree& Child(const TypeTree& node, const char* path)
{
    const TypeTree* found = FindTypeTreeChild(node, path);
    EXPECT_NE(found, nullptr) << path;
    static const TypeTree empty;
    return found != nullptr ? *found : empty;
}

TEST_F(TypeTreeTest, SmallClassSizesIndexesAndAlignment)
{
    SmallObject* object = Make<SmallObject>();
    TypeTree tree;
    BuildObjectTypeTree(*object, tree);

    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "SmallObject");
    EXPECT_EQ(tree.m_Father, nullptr);
    // The root's size is the sum of its children: 4 + 1 + 1 + 4 = 10.
    EXPECT_EQ(tree.m_ByteSize, 10) << "alignment adds no size";
    // The root is not aligned itself. It carries this flag because its child c has kMetaAligned.
    EXPECT_EQ(tree.m_MetaFlag, uint32_t(kMetaChildAligned));
    EXPECT_EQ(tree.m_Index, 0);

    struct Row
    {
        const char* name;
        const char* type;
        int size;
        int index;
        uint32_t meta;
        const void* field;
    };
    const Row rows[] = {
        {"a", "float", 4, 1, 0, &object->a},
        {"b", "bool", 1, 2, 0, &object->b},
        {"c", "bool", 1, 3, kMetaAligned, &object->c},
        {"d", "int", 4, 4, 0, &object->d},
    };
    // This must stop the test on failure, because the loop advances the iterator once per row
    // without comparing it with the end.
    ASSERT_EQ(tree.m_Children.size(), 4u);
    auto child = tree.m_Children.begin();
    for (const Row& row : rows)
    {
        EXPECT_EQ(child->m_Name, row.name);
        EXPECT_EQ(child->m_Type, row.type) << row.name;
        EXPECT_EQ(child->m_ByteSize, row.size) << row.name;
        EXPECT_EQ(child->m_Index, row.index) << row.name;
        EXPECT_EQ(child->m_MetaFlag, row.meta) << row.name;
        // The expected offset is measured on the live object, so it holds for whatever padding the
        // compiler puts between the members.
        EXPECT_EQ(child->m_ByteOffset, int(static_cast<const char*>(row.field) - reinterpret_cast<const char*>(object)))
            << row.name;
        EXPECT_EQ(child->m_DirectPtr, row.field) << row.name;
        EXPECT_EQ(child->m_Father, &tree) << row.name;
        EXPECT_EQ(child->m_Version, 1) << row.name;
        ++child;
    }
}

TEST_F(TypeTreeTest, StringsContainersReferencesCurvesAndTypelessData)
{
    EverythingObject* object = Make<EverythingObject>();
    TypeTree tree;
    BuildObjectTypeTree(*object, tree);
    EXPECT_EQ(tree.m_Type, "EverythingObject");
    // One field of variable length is enough to make the size of every enclosing node unknown,
    // which is written as -1.
    EXPECT_EQ(tree.m_ByteSize, -1);

    const TypeTree& text = Child(tree, "m_Text");
    EXPECT_EQ(text.m_Type, "string");
    EXPECT_EQ(text.m_ByteSize, -1);
    EXPECT_TRUE(text.m_MetaFlag & kMetaChildAligned);
    // A string is described like a container: an Array node below it holds a size node and one
    // data node that stands for every element.
    const TypeTree& array = Child(text, "Array");
    EXPECT_EQ(array.m_Type, "Array");
    EXPECT_EQ(array.m_IsArray, 1);
    EXPECT_EQ(array.m_ByteSize, -1);
    EXPECT_EQ(array.m_ByteOffset, -1);
    EXPECT_TRUE(array.m_MetaFlag & kMetaAligned);
    EXPECT_EQ(Child(array, "size").m_Type, "SInt32");
    EXPECT_EQ(Child(array, "size").m_ByteSize, 4);
    EXPECT_EQ(Child(array, "data").m_Type, "char");
    EXPECT_EQ(Child(array, "data").m_ByteSize, 1);
    EXPECT_EQ(Child(array, "data").m_ByteOffset, -1) << "a temporary element lies outside the object";
    EXPECT_NE(Child(array, "data").m_DirectPtr, nullptr);
    EXPECT_EQ(Child(tree, "m_Name").m_Type, "string") << "labelled strings are strings";

    EXPECT_EQ(Child(tree, "m_Numbers").m_Type, "vector");
    // Each dot goes one level down, here from the vector to its Array node and then to the
    // element.
    EXPECT_EQ(Child(tree, "m_Numbers.Array.data").m_Type, "int");
    EXPECT_TRUE(Child(tree, "m_Bytes.Array").m_MetaFlag & kMetaAligned) << "byte arrays align";
    EXPECT_FALSE(Child(tree, "m_Numbers.Array").m_MetaFlag & kMetaAligned);
    EXPECT_EQ(Child(tree, "m_Words.Array.data").m_Type, "string");

    const TypeTree& vector = Child(tree, "m_Vector3");
    EXPECT_EQ(vector.m_Type, "Vector3f");
    // Three floats of 4 bytes.
    EXPECT_EQ(vector.m_ByteSize, 12);
    EXPECT_TRUE(vector.m_MetaFlag & kMetaCompactValue);
    EXPECT_TRUE(Child(vector, "z").m_MetaFlag & kMetaCompactValue) << "children inherit";
    EXPECT_EQ(Child(tree, "m_Vector3.y").m_ByteOffset, int(reinterpret_cast<const char*>(&object->m_Vector3.y) - reinterpret_cast<const char*>(object)));
    EXPECT_EQ(Child(tree, "m_Color").m_Type, "ColorRGBA");
    EXPECT_EQ(Child(tree, "m_Rotation").m_Type, "Quaternionf");
    EXPECT_EQ(Child(tree, "m_Bounds").m_ByteSize, 24);
    EXPECT_EQ(Child(tree, "m_Bounds.m_Extent").m_Type, "Vector3f");
    // Flags pass down to children but this one does not pass up: the bounds hold compact vectors
    // without being compact themselves.
    EXPECT_FALSE(Child(tree, "m_Bounds").m_MetaFlag & kMetaCompactValue);

    const TypeTree& reference = Child(tree, "m_Reference");
    EXPECT_EQ(reference.m_Type, "PPtr<Object>");
    // 4 bytes of file ID and 4 bytes of path ID.
    EXPECT_EQ(reference.m_ByteSize, 8);
    EXPECT_EQ(Child(reference, "m_FileID").m_Type, "SInt32");
    EXPECT_EQ(Child(reference, "m_PathID").m_MetaFlag, uint32_t(kMetaHidden));
    EXPECT_EQ(Child(tree, "m_Cached").m_Type, "PPtr<Object>");
    // Compared for equality rather than with a mask, so a stray extra flag on the element would
    // fail too.
    EXPECT_EQ(Child(tree, "m_References.Array.data").m_MetaFlag, uint32_t(kMetaStrongReference))
        << "elements inherit the field's flags";
    EXPECT_EQ(PPtr<SmallObject>::GetTypeString(), std::string("PPtr<SmallObject>"));
    EXPECT_EQ(PPtr<SmallObject>::GetTypeString(), PPtr<SmallObject>::GetTypeString()) << "built once";

    const TypeTree& curve = Child(tree, "m_Curve");
    EXPECT_EQ(curve.m_Type, "AnimationCurve");
    EXPECT_EQ(curve.m_Version, 2);
    EXPECT_EQ(Child(curve, "m_Curve").m_Type, "vector");
    EXPECT_EQ(Child(curve, "m_Curve.Array.data").m_Type, "Keyframe");
    EXPECT_EQ(Child(curve, "m_Curve.Array.data").m_ByteSize, 16);
    EXPECT_EQ(Child(curve, "m_Curve.Array.data.outSlope").m_Type, "float");
    EXPECT_EQ(Child(curve, "m_PreInfinity").m_Type, "int");
    EXPECT_EQ(Child(curve, "m_PostInfinity").m_MetaFlag, uint32_t(kMetaHidden));

    // Typeless data has no inner Array node. The node itself is the array, so data is its direct
    // child.
    const TypeTree& typeless = Child(tree, "m_Typeless");
    EXPECT_EQ(typeless.m_Type, "TypelessData");
    EXPECT_EQ(typeless.m_IsArray, 1);
    EXPECT_EQ(Child(typeless, "data").m_Type, "UInt8");
    EXPECT_TRUE(typeless.m_MetaFlag & kMetaAligned);

    // Indexes run in creation order over the whole tree.
    int expected = 0;
    // A depth-first walk with an explicit stack. Children are pushed last to first so that the
    // first child is popped next, which gives parent before children and siblings in order. For a
    // root with children a and b, the walk visits root 0, a 1, then a's own children, and b after
    // them.
    std::vector<const TypeTree*> pending = {&tree};
    while (!pending.empty())
    {
        const TypeTree* node = pending.back();
        pending.pop_back();
        EXPECT_EQ(node->m_Index, expected++) << node->m_Name;
        for (auto it = node->m_Children.rbegin(); it != node->m_Children.rend(); ++it)
            pending.push_back(&*it);
    }
}

// A plain struct rather than an Object: a type name and a Transfer template are all the tree
// builder needs from it.
struct Positioned
{
    static const char* GetTypeString() { return "Positioned"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The field's flags are chosen to differ from the one Vector3f adds, so the test can see
        // both sets joined on the components.
        transfer.Transfer(m_LocalPosition, "m_LocalPosition", kMetaHidden | kMetaPlainValue);
        transfer.Transfer(m_Flag, "m_Flag");
    }
    Vector3f m_LocalPosition;
    bool m_Flag = false;
};

TEST(TypeTree, FindChildByPathAndInheritedFlags)
{
    Positioned value;
    TypeTree tree;
    // With a null object there is no base address to measure from, so offsets stay -1 while the
    // direct pointers are still recorded.
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.Transfer(value, "Base", 0);
    EXPECT_EQ(transfer.GetActiveNode(), nullptr) << "the root is closed";
    // 12 bytes of vector and 1 of bool.
    EXPECT_EQ(tree.m_ByteSize, 13);

    struct Case
    {
        const char* path;
        const char* type;
    };
    // A null type means the path must not be found. The empty path does not name the root,
    // "m_Local" shows that a prefix of a name is no match, and a trailing dot asks for a child
    // with an empty name.
    const Case cases[] = {
        {"m_LocalPosition", "Vector3f"}, {"m_LocalPosition.x", "float"}, {"m_LocalPosition.q", nullptr},
        {"m_Flag", "bool"},              {"", nullptr},                  {"m_Local", nullptr},
        {"m_Flag.x", nullptr},           {"m_LocalPosition.", nullptr},
    };
    for (const Case& c : cases)
    {
        const TypeTree* found = FindTypeTreeChild(tree, c.path);
        if (c.type == nullptr)
            EXPECT_EQ(found, nullptr) << c.path;
        else if (found == nullptr)
            ADD_FAILURE() << c.path << " not found";
        else
            EXPECT_EQ(found->m_Type, c.type) << c.path;
    }
    const TypeTree* x = FindTypeTreeChild(tree, "m_LocalPosition.x");
    ASSERT_NE(x, nullptr);
    // Hidden and plain value come from the field m_LocalPosition, compact value from the Vector3f
    // type, and x inherits all three.
    EXPECT_EQ(x->m_MetaFlag, uint32_t(kMetaHidden | kMetaPlainValue | kMetaCompactValue));
    EXPECT_EQ(x->m_ByteOffset, -1) << "no object was given";
    EXPECT_EQ(x->m_DirectPtr, &value.m_LocalPosition.x);
}

// Children store the address of their father, so copying the members alone would leave them
// pointing into the source tree. Two levels are checked, for both the copy constructor and
// assignment.
TEST(TypeTree, CopiesAreDeepAndTheirChildrenPointAtTheCopy)
{
    Positioned value;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.Transfer(value, "Base", 0);

    TypeTree copy(tree);
    TypeTree assigned;
    assigned = tree;
    for (const TypeTree* t : {&copy, &assigned})
    {
        ASSERT_EQ(t->m_Children.size(), 2u);
        EXPECT_EQ(t->m_Children.front().m_Father, t);
        const TypeTree& position = t->m_Children.front();
        EXPECT_EQ(position.m_Children.front().m_Father, &position);
        // Copies keep the indexes: Base 0, m_LocalPosition 1, x 2, y 3, z 4.
        EXPECT_EQ(FindTypeTreeChild(*t, "m_LocalPosition.z")->m_Index, 4);
    }
    const TypeTree fresh;
    EXPECT_EQ(fresh.m_ByteSize, -1);
    EXPECT_EQ(fresh.m_Index, -1);
    EXPECT_EQ(fresh.m_Version, 1);
    EXPECT_EQ(fresh.m_ByteOffset, -1);
}

TEST(SerializationNameRegistry, RenamesAndTypeNameConversionsAreKept)
{
    RegisterFieldRename("TestMeshFilter", "m_LodMesh", "m_Mesh");
    RegisterFieldRename("TestMeshFilter", "m_OldMesh", "m_Mesh");
    // Registering the same rename twice leaves one entry, because the old names are kept in a set.
    RegisterFieldRename("TestMeshFilter", "m_LodMesh", "m_Mesh");
    const std::set<std::string>* old = GetFieldRenames("TestMeshFilter", "m_Mesh");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(*old, (std::set<std::string>{"m_LodMesh", "m_OldMesh"}));
    // Without a rename the result is a null pointer, whereas an unknown type name below gives an
    // empty list. Callers have to test the pointer before using it.
    EXPECT_EQ(GetFieldRenames("TestMeshFilter", "m_Other"), nullptr);
    EXPECT_EQ(GetFieldRenames("OtherClass", "m_Mesh"), nullptr);

    RegisterTypeNameConversion("TestVector3", "Vector2f");
    RegisterTypeNameConversion("TestVector3", "Vector4f");
    // Conversions come back in the order they were registered.
    EXPECT_EQ(GetTypeNameConversions("TestVector3"), (std::vector<std::string>{"Vector2f", "Vector4f"}));
    EXPECT_TRUE(GetTypeNameConversions("TestNothing").empty());
}
} // namespace

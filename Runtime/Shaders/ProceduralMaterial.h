// ProceduralMaterial: a material whose textures would come from a procedural
// texture package (ClassID 185, base Material). This player carries only its
// data: the fields load, save and are copied into material instances; no
// texture is generated, so the stored textures are used as they are.
// ProceduralTexture and SubstanceArchive are only the names of the classes
// its references point at.
#pragma once

#include "Runtime/Shaders/Material.h"

#include <set>
#include <string>
#include <vector>

class Texture2D;

class ProceduralTexture : public Object
{
public:
    static const char* GetTypeString() { return "ProceduralTexture"; }
};

class SubstanceArchive : public Object
{
public:
    static const char* GetTypeString() { return "SubstanceArchive"; }
};

// A set is stored as its size, then its elements in ascending order.
template <class T, class Compare, class Allocator>
struct SerializeTraits<std::set<T, Compare, Allocator>>
{
    typedef std::set<T, Compare, Allocator> value_type;
    static const char* GetTypeString() { return "set"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = false;
    static constexpr bool kMayHoldReferences = SerializeTraits<T>::kMayHoldReferences;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = 4;
    template <class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        std::vector<T> entries(data.begin(), data.end());
        transfer.TransferArray(entries, "Array", 0);
        if (transfer.IsReading() || transfer.IsRemapping())
            data = value_type(entries.begin(), entries.end());
    }
};

struct SubstanceValue
{
    float scalar[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
};

struct SubstanceEnumItem
{
    int value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
    }
};

struct SubstanceInput
{
    std::string name;
    std::string group;
    int type = 1;
    SubstanceValue value;
    int internalType = 0;
    unsigned int internalIndex = 0;
    unsigned int internalIdentifier = 0;
    float minimum = -3.4028235e38f;
    float maximum = 3.4028235e38f;
    float step = 0.0f;
    unsigned int flags = 8;
    std::set<unsigned int> alteredTexturesUID;
    std::vector<SubstanceEnumItem> enumValues;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(group, "group");
        transfer.Transfer(type, "type");
        transfer.Transfer(value, "value");
        transfer.Transfer(internalType, "internalType");
        transfer.Transfer(internalIndex, "internalIndex");
        transfer.Transfer(internalIdentifier, "internalIdentifier");
        transfer.Transfer(minimum, "minimum");
        transfer.Transfer(maximum, "maximum");
        transfer.Transfer(step, "step");
        transfer.Transfer(flags, "flags");
        transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
        transfer.Transfer(enumValues, "enumValues");
        // A read input is no longer the one the package last applied.
        if (transfer.IsReading())
            flags = (flags & ~0xCu) | 8u;
    }
};

class ProceduralMaterial : public Duzad::Material
{
public:
    enum { kClassID = 185 };
    static const char* GetTypeString() { return "ProceduralMaterial"; }

    ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;
    int GetClassID() const override { return kClassID; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // Copies the procedural fields into copy, a new ProceduralMaterial of a
    // material instance; the flags lose bits 1 and 5 and gain bits 3 and 7.
    void CopyProceduralFieldsTo(ProceduralMaterial& copy) const;

    PPtr<SubstanceArchive> m_SubstancePackage;
    int m_Width = 9;
    int m_Height = 9;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<SubstanceInput> m_Inputs;
    unsigned int m_Flags = 0;
    int m_AnimationUpdateRate = 42;

    // Registered by tests; the player's class list leaves it out.
    static void RegisterClass();

private:
    int m_RuntimeWords[2] = {0, 0};
};

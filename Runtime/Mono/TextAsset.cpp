#include "Runtime/Mono/TextAsset.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <cstring>

namespace
{
// Whether the text up to its first zero byte converts to a managed string.
// The runtime gives a string only for valid UTF-8; without a running domain
// nothing can be checked and the text is taken as it is.
bool ConvertsToManagedString(const std::string& text)
{
    MonoDomain* domain = mono_domain_get();
    if (domain == nullptr)
        return true;
    return mono_string_new_wrapper(text.c_str()) != nullptr;
}
} // namespace

TextAsset::TextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

TextAsset::~TextAsset()
{
    // Both strings go before the named part; std::string does that by member order.
}

template <class TransferFunction>
void TextAsset::TransferNamedPart(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
}

template <class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    TransferNamedPart(transfer);
    if (transfer.IsRemapping())
        return; // the strings hold no references
    transfer.Transfer(m_Script, "m_Script", 1);
    transfer.Transfer(m_PathName, "m_PathName", 1);
}

IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

template void TextAsset::TransferNamedPart(BinaryWriteTransfer&);
template void TextAsset::TransferNamedPart(BinaryReadTransfer&);
template void TextAsset::TransferNamedPart(PPtrRemapTransfer&);
template void TextAsset::TransferNamedPart(TypeTreeTransfer&);

bool TextAsset::StoreScriptText(const std::string& text, bool skipCheck)
{
    m_Script = text;
    if (skipCheck || ConvertsToManagedString(text))
        return true;
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x7E)
            kept.push_back(c);
    m_Script.swap(kept);
    return true;
}

bool TextAsset::SetScriptText(const std::string& text)
{
    return StoreScriptText(text, false);
}

const std::string& TextAsset::GetScriptClassName() const
{
    static const std::string empty;
    return empty;
}

Object* TextAsset::Produce(MemoryLabel label, ObjectCreationMode mode)
{
    return ProduceObject<TextAsset>(label, mode);
}

void TextAsset::RegisterClass()
{
    if (!IsClassRegistered(NamedObject::kClassID))
        NamedObject::RegisterClass();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "TextAsset", sizeof(TextAsset), &TextAsset::Produce,
                          false);
}

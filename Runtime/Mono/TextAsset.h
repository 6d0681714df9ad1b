// TextAsset: a named asset holding a text (m_Script) and a path name.
//
// Text files that scripts read are text assets; so are the two kinds of
// script assets (MonoScript adds the class identity, Shader parses its text).
// The stored text can always be turned into a managed string: text that is
// not valid UTF-8 is reduced to its bytes 0-126 when stored, unless the caller
// skips that check.
//
// ClassID 49, base NamedObject (130). Storing with the check creates a
// managed string, so it runs on a thread attached to the managed runtime.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

#include <string>

class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

class TextAsset : public NamedObject
{
public:
    enum { kClassID = 49 };
    static const char* GetTypeString() { return "TextAsset"; }

    TextAsset(MemoryLabel label, ObjectCreationMode mode);
    ~TextAsset() override;

    void AfterLoad(int mode) override {}
    int GetClassID() const override { return kClassID; }
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // Copies text into m_Script; unless skipCheck, text that does not convert
    // to a managed string keeps only its bytes up to 0x7E. Always true.
    virtual bool StoreScriptText(const std::string& text, bool skipCheck);
    // StoreScriptText with the check (Shader overrides this to parse).
    virtual bool SetScriptText(const std::string& text);
    // The name the text defines: empty for a plain text asset.
    virtual const std::string& GetScriptClassName() const;

    const std::string& GetScriptText() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

    // The serialized form: the named part, m_Script, m_PathName.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static Object* Produce(MemoryLabel label, ObjectCreationMode mode);
    static void RegisterClass();

protected:
    // The named part every subclass transfers first (m_Name).
    template <class TransferFunction>
    void TransferNamedPart(TransferFunction& transfer);

private:
    std::string m_Script;
    std::string m_PathName;
};

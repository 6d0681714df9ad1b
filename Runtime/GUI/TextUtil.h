// UTF16String: GUI text as 16-bit character codes, carried from the script
// bindings to the text layout without a round trip through UTF-8.
//
// A string is either a view (of a managed string's characters, valid only
// while that string lives, or of any code array its caller keeps alive) or
// an owned copy: copying always makes an owned, 16-byte aligned buffer under
// the "UTF16String" memory label. No terminator is stored. Main thread only.
#pragma once

#include "Runtime/Serialize/TransferFlags.h"

typedef struct _MonoString MonoString;

class UTF16String
{
public:
    UTF16String() = default;
    // A view of the managed string's characters; null or empty gives the
    // empty string.
    explicit UTF16String(MonoString* string);
    // A view of length codes at text (not copied).
    UTF16String(const UInt16* text, int length);
    // An owned copy (an empty source gives the empty string).
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    const UInt16* text() const { return m_Text; }
    int length() const { return m_Length; }
    bool owns() const { return m_Owns; }

    bool operator==(const UTF16String& other) const;
    bool operator!=(const UTF16String& other) const { return !(*this == other); }

private:
    void CopyFrom(const UTF16String& other);
    void Release();

    UInt16* m_Text = nullptr;
    int m_Length = 0;
    bool m_Owns = false;
};

// FastPropertyName: a shader property name interned into one int32, so that
// every lookup at draw time compares integers.
//
// -1 means not initialised. The two top bits give the kind: 00 a named
// property (an ordinal from a process-wide counter, from 0), 01 (0x40000000)
// a built-in vector of the graphics device, 10 (0x80000000) a built-in
// matrix, 11 (0xC0000000) a built-in texture environment; the low 30 bits of
// a built-in are its index in the device's value store.
//
// This header includes nothing of the device or the textures, so the shader
// language front end can keep these IDs in its parse tree. Init and GetName
// live in the Rendering library. Interning may run on any thread (materials
// are read on the loading thread): the name table takes a lock.
#pragma once

struct FastPropertyName
{
    enum : unsigned
    {
        kBuiltinVectorBit = 0x40000000u,
        kBuiltinMatrixBit = 0x80000000u,
        kBuiltinTextureBit = 0xC0000000u,
        kBuiltinKindMask = 0xC0000000u,
        kBuiltinIndexMask = 0x3FFFFFFFu,
    };

    int index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Interns name (a copy is kept) and sets index: the ID the text already
    // has, else the built-in ID of a device name, else the next counter value.
    void Init(const char* name);
    // The interned text; "<noninit>" for -1 and for IDs no name has.
    const char* GetName() const;

    bool IsValid() const { return index != -1; }
    // Either top bit set (and not -1).
    bool IsBuiltin() const { return index != -1 && (unsigned(index) & kBuiltinKindMask) != 0; }
    bool IsBuiltinVector() const { return index != -1 && (unsigned(index) & kBuiltinKindMask) == kBuiltinVectorBit; }
    bool IsBuiltinMatrix() const { return index != -1 && (unsigned(index) & kBuiltinKindMask) == kBuiltinMatrixBit; }
    bool IsBuiltinTexture() const
    {
        return index != -1 && (unsigned(index) & kBuiltinKindMask) == kBuiltinTextureBit;
    }
    int BuiltinIndex() const { return int(unsigned(index) & kBuiltinIndexMask); }

    bool operator<(const FastPropertyName& o) const { return index < o.index; }
    bool operator==(const FastPropertyName& o) const { return index == o.index; }
    bool operator!=(const FastPropertyName& o) const { return index != o.index; }
};

static_assert(sizeof(FastPropertyName) == 4, "a property name is one int32");

// Frees every interned copy and the table, and releases the device's
// built-in name tables (shader-language shutdown). The counter keeps
// counting, so IDs handed out before are never given to another name.
void CleanupFastPropertyNames();

// The reference remap transfer: walks an object's fields and touches only
// its object references, each of which it passes through a GenerateIDFunctor
// together with the meta flags in force (the field's own, ORed with those of
// every enclosing field that was visited with non-zero flags). With write back
// the functor's result replaces the reference.
//
//   PPtrRemapTransfer transfer(flags, writeBack);
//   transfer.SetGenerateIDFunctor(&functor);
//   object.RemapReferences(transfer);
#pragma once

#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class PPtrRemapTransfer
{
public:
    PPtrRemapTransfer(uint32_t flags, bool writeBack);

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool IsRemapping() const { return true; }
    bool IsWritingBack() const { return m_WriteBack; }
    uint32_t GetMetaFlags() const { return m_CurrentMetaFlags; }

    void SetVersion(int) {}
    void Align() {}

    // Pushes (top | flags); the current flags become the new top.
    void PushMetaFlag(uint32_t flags);
    void PopMetaFlag();

    // Passes an instance ID through the functor under the current flags
    // pushed with the field's own; the ID to store.
    int32_t RemapInstanceID(int32_t instanceID, uint32_t fieldMetaFlags);

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::kMayHoldReferences)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    template <class T>
    void TransferBasicData(T&)
    {
    }

    template <class Container>
    void TransferArray(Container& data, const char* name, uint32_t metaFlags = 0)
    {
        typedef typename Container::value_type T;
        if constexpr (SerializeTraits<T>::kMayHoldReferences)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            for (auto& element : data)
                Transfer(element, "data");
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    template <class String>
    void TransferString(String&)
    {
    }

    void TransferTypelessDataHeader(SInt32&, const char* = "size", uint32_t = 0) {}
    void TransferTypelessData(SInt32, const void*, uint32_t = 0) {}

private:
    GenerateIDFunctor* m_Functor;
    dynamic_array<uint32_t> m_MetaFlags;
    uint32_t m_CurrentMetaFlags;
    uint32_t m_Flags;
    bool m_WriteBack;
};

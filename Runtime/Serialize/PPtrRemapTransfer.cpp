/*
 * Keeps a stack of ORed meta flags and hands each reference to the functor with the top of that
 * stack.
 */
#include "Runtime/Serialize/PPtrRemapTransfer.h"

PPtrRemapTransfer::PPtrRemapTransfer(uint32_t flags, bool writeBack)
    : m_Functor(nullptr), m_MetaFlags(kMemSerializationTemp), m_CurrentMetaFlags(0), m_Flags(flags),
      m_WriteBack(writeBack)
{
    m_MetaFlags.reserve(4);
    // Bottom entry that PopMetaFlag never removes, so back() has a value even after an extra pop.
    m_MetaFlags.push_back(0);
}

void PPtrRemapTransfer::PushMetaFlag(uint32_t flags)
{
    const uint32_t top = m_CurrentMetaFlags | flags;
    m_MetaFlags.push_back(top);
    m_CurrentMetaFlags = top;
}

void PPtrRemapTransfer::PopMetaFlag()
{
    if (m_MetaFlags.size() > 1)
        m_MetaFlags.pop_back();
    m_CurrentMetaFlags = m_MetaFlags.back();
}

int32_t PPtrRemapTransfer::RemapInstanceID(int32_t instanceID, uint32_t fieldMetaFlags)
{
    // Zero flags would push a copy of the top, so push and pop are both skipped.
    if (fieldMetaFlags != 0)
        PushMetaFlag(fieldMetaFlags);
    const int32_t result = m_Functor != nullptr ? m_Functor->RemapInstanceID(instanceID, m_CurrentMetaFlags) : instanceID;
    if (fieldMetaFlags != 0)
        PopMetaFlag();
    return result;
}

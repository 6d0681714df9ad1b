// What the remap transfer does with each reference it visits.
#pragma once

#include <cstdint>

class GenerateIDFunctor
{
public:
    // The instance ID to store in place of instanceID (returning it unchanged
    // means no change). metaFlags: the OR of the reference field's meta flags
    // and those of every enclosing field.
    virtual int32_t RemapInstanceID(int32_t instanceID, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

// The value records of a pass's render state: a float or a vector that is
// either a literal or the name of a property, resolved against a property
// sheet when it is used (Resolve and Evaluate live in PassRenderState.h, in
// the Rendering library). This header includes nothing of the device, so the
// shader language front end keeps these records in its parse tree.
#pragma once

namespace ShaderLab
{
class PropertySheet;

// A float of a pass: the literal val, or nameID (a FastPropertyName index)
// when it is not -1.
struct FloatVal
{
    float val = 0.0f;
    int nameID = -1;

    FloatVal() = default;
    explicit FloatVal(float literal) : val(literal) {}
    FloatVal(float literal, int name) : val(literal), nameID(name) {}

    // The literal when nameID is -1, else the float property found by the
    // property lookups (sheet, global sheet, device built-ins, 0).
    float Resolve(const PropertySheet* props) const;
};

// A vector (colour) of a pass: with nameID -1 the four components are used,
// each of which may name a float property; otherwise the vector property.
struct VectorVal
{
    FloatVal val[4];
    int nameID = -1;

    VectorVal() = default;
    VectorVal(float x, float y, float z, float w) : val{FloatVal(x), FloatVal(y), FloatVal(z), FloatVal(w)} {}

    // Writes the four resolved floats.
    void Evaluate(const PropertySheet* props, float out[4]) const;
};

static_assert(sizeof(FloatVal) == 8, "value then name");
static_assert(sizeof(VectorVal) == 36, "four floats then the name");
} // namespace ShaderLab

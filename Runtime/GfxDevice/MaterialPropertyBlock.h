// MaterialPropertyBlock: per-renderer values that override a material's for
// one draw. Each entry names a property, its kind (1 vector, 4 matrix) and
// the offset of its floats in the block's value array (4 floats for a
// vector, 16 for a matrix). The device copies a block with
// SetMaterialProperties and applies it at the next draw.
#pragma once

#include "External/shaderlab/Library/FastPropertyName.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <vector>

class MaterialPropertyBlock
{
public:
    enum Kind
    {
        kVector = 1,
        kMatrix = 4,
    };
    struct Entry
    {
        FastPropertyName name;
        int kind = kVector;
        int offset = 0;
    };

    void AddVector(FastPropertyName name, const Vector4f& value)
    {
        m_Entries.push_back({name, kVector, int(m_Values.size())});
        m_Values.insert(m_Values.end(), {value.x, value.y, value.z, value.w});
    }
    void AddMatrix(FastPropertyName name, const Matrix4x4f& value)
    {
        m_Entries.push_back({name, kMatrix, int(m_Values.size())});
        m_Values.insert(m_Values.end(), value.GetPtr(), value.GetPtr() + 16);
    }
    void Clear()
    {
        m_Entries.clear();
        m_Values.clear();
    }

    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    const std::vector<float>& GetValues() const { return m_Values; }

private:
    std::vector<Entry> m_Entries;
    std::vector<float> m_Values;
};

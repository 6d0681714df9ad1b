/*
 * Collects the uniforms of a linked program and answers lookups by name. Adding a value uniform
 * appends it and marks the index stale; the next lookup sorts the values and rebuilds the vector
 * and matrix indexes. Built-in state matrices and samplers bypass that index.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include <algorithm>

void ProgramUniformTable::AddVectorUniform(const char* name, int location, int columns)
{
    ValueParameter p;
    p.name = FastPropertyName(name);
    p.location = location;
    p.rowCount = 1;
    p.columnCount = (unsigned char)columns;
    m_Values.push_back(p);
    m_Size += 16;
    m_IndexState = 1;
}

void ProgramUniformTable::AddMatrixUniform(const char* name, int location, int rows, int columns)
{
    const int builtin = FindStateMatrix(name);
    if (builtin >= 0)
    {
        // A built-in leaves m_Size and the index state alone, because its slot in m_Builtins
        // already exists and is not searched by name.
        m_Builtins[builtin].location = location;
        m_Builtins[builtin].rowCount = short(rows);
        m_Builtins[builtin].columnCount = short(columns);
        return;
    }
    ValueParameter p;
    p.name = FastPropertyName(name);
    p.location = location;
    p.rowCount = (unsigned char)rows;
    p.columnCount = (unsigned char)columns;
    m_Values.push_back(p);
    m_Size += 64;
    m_IndexState = 1;
}

void ProgramUniformTable::AddSamplerUniform(const char* name, int location, int dimension)
{
    TextureParameter p;
    p.name = FastPropertyName(name);
    p.location = location;
    p.dimension = dimension;
    m_Textures.push_back(p);
    m_Size += 80;
}

void ProgramUniformTable::SortUniforms()
{
    // Sorting moves elements, so a pointer from an earlier lookup may then denote another entry.
    // The stable sort keeps equal names in the order they were added, and the lookups return the
    // first.
    std::stable_sort(m_Values.begin(), m_Values.end(),
                     [](const ValueParameter& a, const ValueParameter& b) { return a.name < b.name; });
    m_VectorIndex.clear();
    m_MatrixIndex.clear();
    // The indexes hold positions in m_Values, so they can be built only after the sort.
    for (int i = 0; i < int(m_Values.size()); ++i)
        (m_Values[i].rowCount == 1 ? m_VectorIndex : m_MatrixIndex).emplace_back(m_Values[i].name, i);
    m_IndexState = 2;
}

// The result points into m_Values: use it before the next addition, sort or Clear. It is null for
// an unknown name.
const ProgramUniformTable::ValueParameter* ProgramUniformTable::FindVectorUniform(FastPropertyName name)
{
    if (m_IndexState != 2)
        SortUniforms();
    for (const auto& entry : m_VectorIndex)
        if (entry.first == name)
            return &m_Values[entry.second];
    return nullptr;
}

const ProgramUniformTable::ValueParameter* ProgramUniformTable::FindMatrixUniform(FastPropertyName name)
{
    if (m_IndexState != 2)
        SortUniforms();
    for (const auto& entry : m_MatrixIndex)
        if (entry.first == name)
            return &m_Values[entry.second];
    return nullptr;
}

void ProgramUniformTable::Clear()
{
    m_Values.clear();
    m_VectorIndex.clear();
    m_MatrixIndex.clear();
    m_Textures.clear();
    for (MatrixBinding& b : m_Builtins)
        b = MatrixBinding();
    m_Size = 0;
    m_IndexState = 0;
}

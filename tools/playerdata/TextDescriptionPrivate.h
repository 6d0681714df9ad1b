// What the two halves of the text description share: the value a field has
// in the text (Value, Field) and its conversion to and from the binary
// layout of a type tree (LayoutValues.cpp). TextDescription.cpp parses the
// text into these values, merges them over an object's current ones and
// lays them out for the object's own transfer to read.
#pragma once

#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PlayerDataText
{
struct Field;

// A field value: a number, a text, a reference (an instance ID), an array or
// a structure of named fields.
struct Value
{
    enum Kind
    {
        kNumber,
        kString,
        kReference,
        kArray,
        kStruct,
    };
    Kind kind = kNumber;
    double number = 0.0;
    int64_t integer = 0;
    bool isInteger = true;
    std::string text;
    bool fromFile = false; // text is the content of the file named by path
    std::string path;
    int instanceID = 0;
    std::vector<Value> elements;
    std::vector<Field> fields;
};

// A named member of a structure. Its own type (rather than a pair) keeps Value
// free of a pair that holds it while it is still incomplete, which some
// standard libraries refuse.
struct Field
{
    Field(std::string fieldName, Value fieldValue) : name(std::move(fieldName)), value(std::move(fieldValue)) {}
    std::string name;
    Value value;
};

bool IsReferenceType(const TypeTree& node);
bool IsFloatType(const std::string& type);
// The index-th child of a node, or null.
const TypeTree* ChildAt(const TypeTree& node, size_t index);

// Reads the values of a type tree from bytes in its layout. A read past the
// end of the bytes gives zeros and marks the reader failed.
class LayoutReader
{
public:
    explicit LayoutReader(const dynamic_array<uint8_t>& bytes) : m_Bytes(bytes), m_Position(0), m_Failed(false) {}

    bool Read(void* out, size_t size);
    void Align();
    bool Failed() const { return m_Failed; }

    Value Decode(const TypeTree& node);

private:
    const dynamic_array<uint8_t>& m_Bytes;
    size_t m_Position;
    bool m_Failed;
};

// Lays values out in the layout of a type tree, into out.
class LayoutWriter
{
public:
    void Write(const void* data, size_t size);
    void Align();

    void Encode(const TypeTree& node, const Value& value);

    std::vector<uint8_t> out;
};

// The value a field has when nothing is known of it: zeros, empty arrays.
Value ZeroValue(const TypeTree& node);
} // namespace PlayerDataText

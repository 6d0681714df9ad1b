/*
 * Converts between a Value tree and the bytes of the binary layout, with a TypeTree deciding the
 * shape of both. Decode and Encode walk the type nodes in the same order and test them in the same
 * sequence (reference, string, array, leaf, struct), so a change to one needs its counterpart in
 * the other. The reader keeps a position and a failure flag across the recursion, while the writer
 * appends to one growing buffer. ZeroValue builds an empty value of the same shape without any
 * bytes.
 */
#include "tools/playerdata/TextDescriptionPrivate.h"

#include "Runtime/Serialize/TransferFlags.h"

#include <algorithm>
#include <cstring>

// Values in the binary layout, as the type tree describes it.
namespace PlayerDataText
{
bool IsReferenceType(const TypeTree& node)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that doesn't scan the rest of the name.
    return node.m_Type.rfind("PPtr<", 0) == 0;
}

bool IsFloatType(const std::string& type)
{
    return type == "float" || type == "double";
}

const TypeTree* ChildAt(const TypeTree& node, size_t index)
{
    size_t i = 0;
    for (const TypeTree& child : node.m_Children)
        if (i++ == index)
            return &child;
    return nullptr;
}

bool LayoutReader::Read(void* out, size_t size)
{
    if (size == 0)
        return true; // an empty layout has no bytes to copy from
    // The position never passes the end, so this subtraction can't wrap, whereas position plus a
    // huge size could.
    if (m_Bytes.size() - m_Position < size)
    {
        // The output is zeroed and the position stays put, so decoding carries on with defined
        // values; the flag is what tells a short stream from real zeros.
        m_Failed = true;
        std::memset(out, 0, size);
        return false;
    }
    std::memcpy(out, m_Bytes.data() + m_Position, size);
    m_Position += size;
    return true;
}

void LayoutReader::Align()
{
    // Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays 8. The cap at the end keeps the
    // remaining-bytes subtractions from wrapping when the stream stops without its padding.
    m_Position = std::min<size_t>((m_Position + 3) & ~size_t(3), m_Bytes.size());
}

Value LayoutReader::Decode(const TypeTree& node)
{
    Value value;
    if (IsReferenceType(node))
    {
        int32_t ids[2] = {0, 0};
        Read(ids, sizeof ids);
        value.kind = Value::kReference;
        value.instanceID = ids[0]; // in a stream that is not a file: (instance ID, 0)
    }
    else if (node.m_Type == "string")
    {
        int32_t length = 0;
        Read(&length, 4);
        value.kind = Value::kString;
        if (length < 0 || size_t(length) > m_Bytes.size() - m_Position)
            m_Failed = true;
        else
        {
            value.text.assign(reinterpret_cast<const char*>(m_Bytes.data() + m_Position), size_t(length));
            m_Position += size_t(length);
        }
        // A string's padding is governed by the flag of its array child, not its own, which is why
        // the general alignment step at the end leaves strings out.
        const TypeTree* array = ChildAt(node, 0);
        if (array != nullptr && (array->m_MetaFlag & kMetaAligned) != 0)
            Align();
    }
    else if (node.m_IsArray != 0)
    {
        int32_t count = 0;
        Read(&count, 4);
        value.kind = Value::kArray;
        // Child 1 describes the element; the count ahead of the elements has already been read
        // directly.
        const TypeTree* element = ChildAt(node, 1);
        // A count larger than the whole stream is refused before anything is allocated for it, and
        // the loop stops at the first element that fails.
        if (count < 0 || element == nullptr || size_t(count) > m_Bytes.size())
            m_Failed = true;
        else
            for (int32_t i = 0; i < count && !m_Failed; ++i)
                value.elements.push_back(Decode(*element));
    }
    else if (node.m_Children.empty())
    {
        value.kind = Value::kNumber;
        const size_t size = node.m_ByteSize > 0 ? std::min<size_t>(size_t(node.m_ByteSize), 8) : 0;
        uint8_t raw[8] = {};
        Read(raw, size);
        if (node.m_Type == "float")
        {
            float f;
            std::memcpy(&f, raw, 4);
            value.number = f;
            value.isInteger = false;
        }
        else if (node.m_Type == "double")
        {
            std::memcpy(&value.number, raw, 8);
            value.isInteger = false;
        }
        else
        {
            const bool isSigned = node.m_Type[0] == 'S' || node.m_Type == "int" || node.m_Type == "char";
            uint64_t u = 0;
            std::memcpy(&u, raw, size);
            // Extends the sign of narrow integers: a 2-byte 0xFFFE has bit 15 set, so the upper 48
            // bits are filled and the result is -2. Eight-byte values are left out because they
            // need no extension and a shift by 64 is undefined.
            if (isSigned && size < 8 && size > 0 && (u >> (size * 8 - 1)) != 0)
                u |= ~uint64_t(0) << (size * 8);
            value.integer = int64_t(u);
        }
    }
    else
    {
        value.kind = Value::kStruct;
        for (const TypeTree& child : node.m_Children)
            value.fields.emplace_back(child.m_Name, Decode(child));
    }
    if ((node.m_MetaFlag & kMetaAligned) != 0 && node.m_Type != "string")
        Align();
    return value;
}

void LayoutWriter::Write(const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void LayoutWriter::Align()
{
    // Padding counts from the start of the buffer, so the layout being written must begin at a
    // multiple of 4 in it.
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// The value must have the shape of the node, as Decode and ZeroValue produce it; kinds are not
// checked here.
void LayoutWriter::Encode(const TypeTree& node, const Value& value)
{
    if (IsReferenceType(node))
    {
        const int32_t ids[2] = {value.instanceID, 0};
        Write(ids, sizeof ids);
    }
    else if (node.m_Type == "string")
    {
        const int32_t length = int32_t(value.text.size());
        Write(&length, 4);
        Write(value.text.data(), value.text.size());
        const TypeTree* array = ChildAt(node, 0);
        if (array != nullptr && (array->m_MetaFlag & kMetaAligned) != 0)
            Align();
    }
    else if (node.m_IsArray != 0)
    {
        const int32_t count = int32_t(value.elements.size());
        Write(&count, 4);
        const TypeTree* element = ChildAt(node, 1);
        for (const Value& e : value.elements)
            Encode(*element, e);
    }
    else if (node.m_Children.empty())
    {
        const size_t size = node.m_ByteSize > 0 ? std::min<size_t>(size_t(node.m_ByteSize), 8) : 0;
        uint8_t raw[8] = {};
        if (node.m_Type == "float")
        {
            // An integer value is accepted for a floating-point field and converted; in the
            // integer branch below, a fractional number loses its fraction, so 2.7 is written as
            // 2.
            const float f = float(value.isInteger ? double(value.integer) : value.number);
            std::memcpy(raw, &f, 4);
        }
        else if (node.m_Type == "double")
        {
            const double d = value.isInteger ? double(value.integer) : value.number;
            std::memcpy(raw, &d, 8);
        }
        else
        {
            const int64_t i = value.isInteger ? value.integer : int64_t(value.number);
            std::memcpy(raw, &i, 8);
        }
        // Only the first bytes of the 8 are written, which on a little-endian machine are the low
        // ones: 300 in a 2-byte field becomes 2C 01.
        Write(raw, size);
    }
    else
    {
        size_t i = 0;
        // Fields are matched by position, not by name, so they must be in the order of the type's
        // children, with one for each.
        for (const TypeTree& child : node.m_Children)
            Encode(child, value.fields[i++].value);
    }
    if ((node.m_MetaFlag & kMetaAligned) != 0 && node.m_Type != "string")
        Align();
}

// Arrays and strings come out empty and structs are filled recursively, so the result can go
// straight to Encode; a plain leaf keeps the defaults of Value.
Value ZeroValue(const TypeTree& node)
{
    Value value;
    if (IsReferenceType(node))
        value.kind = Value::kReference;
    else if (node.m_Type == "string")
        value.kind = Value::kString;
    else if (node.m_IsArray != 0)
        value.kind = Value::kArray;
    else if (!node.m_Children.empty())
    {
        value.kind = Value::kStruct;
        for (const TypeTree& child : node.m_Children)
            value.fields.emplace_back(child.m_Name, ZeroValue(child));
    }
    return value;
}
} // namespace PlayerDataText

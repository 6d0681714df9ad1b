// Small transfers over the scene classes' Transfer functions: a byte writer
// and reader for plain values, strings and arrays in the binary layout
// (fields in visit order, counts before arrays and strings, strings padded to
// 4), used to build expected bytes; and a visitor that records every field
// with its name and meta flags, and every reference with the flags of the
// fields enclosing it.
#pragma once

#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// One set of Transfer overloads serves both directions: the writer appends to bytes, the reader
// consumes them from m_Position. Field names and meta flags are accepted but have no effect on the
// layout, so the order of the calls alone decides where a value lies.
template <bool Reading>
class ByteTransfer
{
public:
    explicit ByteTransfer(uint32_t flags = 0) : m_Flags(flags) {}
    ByteTransfer(const std::vector<uint8_t>& bytes, uint32_t flags) : bytes(bytes), m_Flags(flags) {}

    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return Reading; }
    bool IsWriting() const { return !Reading; }
    bool IsRemapping() const { return false; }
    void SetVersion(int) {}
    void Align()
    {
        // Both directions round up from the start of the buffer, so they stay in step: at position
        // 5 the reader moves to (5 + 3) & ~3 = 8, and the writer at size 5 adds three zero bytes.
        // A multiple of 4 stays as it is.
        if (Reading)
            m_Position = (m_Position + 3) & ~size_t(3);
        else
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
    }

    template <class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = 0)
    {
        // Numbers are copied in the host's byte order at their own size, with no padding: a bool
        // takes one byte until someone calls Align.
        if constexpr (std::is_arithmetic_v<T>)
            Raw(&value, sizeof value);
        else if constexpr (std::is_same_v<T, Vector3f>)
        {
            Transfer(value.x, "x");
            Transfer(value.y, "y");
            Transfer(value.z, "z");
        }
        else if constexpr (std::is_same_v<T, Quaternionf>)
        {
            Transfer(value.x, "x");
            Transfer(value.y, "y");
            Transfer(value.z, "z");
            Transfer(value.w, "w");
        }
        else
            value.Transfer(*this);
    }

    template <class Traits, class Allocator>
    void Transfer(std::basic_string<char, Traits, Allocator>& value, const char* name, uint32_t metaFlags = 0)
    {
        // When writing, this is the count that goes out; when reading, the transfer overwrites it
        // before the resize. "abc" takes 8 bytes: the count 3 in four, three characters and one
        // zero of padding.
        int32_t length = int32_t(value.size());
        Transfer(length, "size");
        if (Reading)
            value.resize(size_t(length));
        Raw(value.data(), size_t(length));
        Align();
    }

    template <class T>
    void Transfer(std::vector<T>& value, const char* name, uint32_t metaFlags = 0)
    {
        // Elements follow the count back to back, and nothing is aligned at the end: three
        // one-byte elements take 4 + 3 = 7 bytes. Strings as elements pad themselves through their
        // own overload.
        int32_t count = int32_t(value.size());
        Transfer(count, "size");
        if (Reading)
            value.resize(size_t(count));
        for (T& element : value)
            Transfer(element, "data");
    }

    template <class T>
    void Transfer(dynamic_array<T>& value, const char* name, uint32_t metaFlags = 0)
    {
        // Same layout as for std::vector. Without this overload the general template would take
        // the array and look for a Transfer method on it.
        int32_t count = int32_t(value.size());
        Transfer(count, "size");
        if (Reading)
            value.resize_initialized(uint32_t(count));
        for (T& element : value)
            Transfer(element, "data");
    }

    std::vector<uint8_t> bytes;

private:
    void Raw(void* data, size_t size)
    {
        if (Reading)
        {
            // A read past the end leaves the target as it was but still advances, so later reads
            // of one byte or more miss as well.
            if (m_Position + size <= bytes.size())
                std::memcpy(data, bytes.data() + m_Position, size);
            m_Position += size;
        }
        else
        {
            const uint8_t* p = static_cast<const uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + size);
        }
    }

    uint32_t m_Flags;
    size_t m_Position = 0;
};

typedef ByteTransfer<false> ByteWriter;
typedef ByteTransfer<true> ByteReader;

// Visits every field; records top-level field names with their flags, and
// every reference's instance ID with the OR of the meta flags of the fields
// enclosing it.
class FieldVisitor
{
public:
    struct Field
    {
        std::string name;
        uint32_t metaFlags;
    };
    struct Reference
    {
        int instanceID;
        uint32_t enclosingFlags;
    };

    explicit FieldVisitor(uint32_t flags = 0) : m_Flags(flags) {}
    uint32_t GetFlags() const { return m_Flags; }
    // The visitor poses as a writer, so a Transfer function that asks offers its present values
    // instead of expecting new ones.
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    bool IsRemapping() const { return false; }
    int version = 0;
    void SetVersion(int v) { version = v; }
    void Align() {}

    template <class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = 0)
    {
        if (m_Depth == 0)
            fields.push_back({name, metaFlags});
        // Saved here and put back at the end, so flags pass down to nested fields but not on to
        // siblings. A reference with flags 4 inside a field with flags 1 is recorded with 5, and
        // afterwards the enclosing flags are 0 again.
        const uint32_t saved = m_Enclosing;
        m_Enclosing |= metaFlags;
        ++m_Depth;
        // The order of these tests matters. A type with GetWord counts as a reference; numbers,
        // vectors and quaternions end the descent; strings must be caught before the begin/end
        // test, which they also pass, or their characters would be visited one by one. Other types
        // are entered through their own Transfer.
        if constexpr (requires { value.GetWord(); })
            references.push_back({value.GetInstanceID(), m_Enclosing});
        else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, Vector3f> || std::is_same_v<T, Quaternionf>)
        {
        }
        else if constexpr (requires { value.c_str(); })
        {
        }
        else if constexpr (requires { value.begin(); value.end(); })
        {
            // m_Depth is at least 1 here, so elements add references but no entries to fields.
            for (auto& element : value)
                Transfer(element, "data");
        }
        else
            value.Transfer(*this);
        --m_Depth;
        m_Enclosing = saved;
    }

    std::vector<Field> fields;
    std::vector<Reference> references;

private:
    uint32_t m_Flags;
    uint32_t m_Enclosing = 0;
    int m_Depth = 0;
};

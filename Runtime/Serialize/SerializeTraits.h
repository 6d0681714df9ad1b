// How each visited type is transferred, described once for every transfer
// kind.
//
// A class with persistent fields gives itself
//     static const char* GetTypeString();            // its type-tree name
//     template <class TransferFunction> void Transfer(TransferFunction& transfer);
// and visits its fields in order with transfer.Transfer (value, name, meta),
// transfer.TransferArray, transfer.Align and so on. SerializeTraits<T>
// describes the types that cannot do that themselves: the basic values, the
// maths types, strings, containers and (in PPtr.h) references.
//
// Trait members:
//   GetTypeString()        the type-tree type name;
//   kIsBasic               a leaf value moved as its bytes (sizeof bytes);
//   kIsPlainMemory         the in-memory layout equals the serialized one, so
//                          arrays of it move in one bulk copy;
//   kMayHoldReferences     false when the remap transfer may skip the value;
//   kMinimumSize           the fewest bytes one value takes in a stream (a
//                          read checks element counts against it);
//   kIsCompactValue        type trees mark the node kMetaCompactValue;
//   kAlignAfterArray       (containers) whether an array of the element
//                          type is followed by padding to 4 bytes.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <string>
#include <vector>

template <class T>
class dynamic_array;

// A class that describes itself.
template <class T>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = false;
    static constexpr bool kMayHoldReferences = true;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = 1;
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

#define DUZAD_BASIC_SERIALIZE_TRAITS(TYPE, NAME)                         \
    template <>                                                          \
    struct SerializeTraits<TYPE>                                         \
    {                                                                    \
        static const char* GetTypeString() { return NAME; }              \
        static constexpr bool kIsBasic = true;                           \
        static constexpr bool kIsPlainMemory = true;                     \
        static constexpr bool kMayHoldReferences = false;                \
        static constexpr bool kIsCompactValue = false;                   \
        static constexpr unsigned kMinimumSize = sizeof(TYPE);           \
        template <class TransferFunction>                                \
        static void Transfer(TYPE& data, TransferFunction& transfer)     \
        {                                                                \
            transfer.TransferBasicData(data);                            \
        }                                                                \
    };

DUZAD_BASIC_SERIALIZE_TRAITS(float, "float")
DUZAD_BASIC_SERIALIZE_TRAITS(double, "double")
DUZAD_BASIC_SERIALIZE_TRAITS(int, "int")
DUZAD_BASIC_SERIALIZE_TRAITS(unsigned int, "unsigned int")
DUZAD_BASIC_SERIALIZE_TRAITS(SInt16, "SInt16")
DUZAD_BASIC_SERIALIZE_TRAITS(UInt16, "UInt16")
DUZAD_BASIC_SERIALIZE_TRAITS(SInt8, "SInt8")
DUZAD_BASIC_SERIALIZE_TRAITS(UInt8, "UInt8")
DUZAD_BASIC_SERIALIZE_TRAITS(char, "char")
DUZAD_BASIC_SERIALIZE_TRAITS(bool, "bool")
#undef DUZAD_BASIC_SERIALIZE_TRAITS

static_assert(sizeof(bool) == 1 && sizeof(float) == 4 && sizeof(int) == 4 && sizeof(double) == 8,
              "the serialized sizes of the basic values");

// Compounds of floats whose memory layout is their serialized layout.
#define DUZAD_FLOAT_COMPOUND_TRAITS(TYPE, NAME, COMPACT, BODY)            \
    template <>                                                          \
    struct SerializeTraits<TYPE>                                         \
    {                                                                    \
        static const char* GetTypeString() { return NAME; }              \
        static constexpr bool kIsBasic = false;                          \
        static constexpr bool kIsPlainMemory = true;                     \
        static constexpr bool kMayHoldReferences = false;                \
        static constexpr bool kIsCompactValue = COMPACT;                 \
        static constexpr unsigned kMinimumSize = sizeof(TYPE);           \
        template <class TransferFunction>                                \
        static void Transfer(TYPE& data, TransferFunction& transfer)     \
        {                                                                \
            BODY                                                         \
        }                                                                \
    };

DUZAD_FLOAT_COMPOUND_TRAITS(Vector2f, "Vector2f", true,
                            transfer.Transfer(data.x, "x"); transfer.Transfer(data.y, "y");)
DUZAD_FLOAT_COMPOUND_TRAITS(Vector3f, "Vector3f", true,
                            transfer.Transfer(data.x, "x"); transfer.Transfer(data.y, "y");
                            transfer.Transfer(data.z, "z");)
DUZAD_FLOAT_COMPOUND_TRAITS(Vector4f, "Vector4f", true,
                            transfer.Transfer(data.x, "x"); transfer.Transfer(data.y, "y");
                            transfer.Transfer(data.z, "z"); transfer.Transfer(data.w, "w");)
DUZAD_FLOAT_COMPOUND_TRAITS(Quaternionf, "Quaternionf", true,
                            transfer.Transfer(data.x, "x"); transfer.Transfer(data.y, "y");
                            transfer.Transfer(data.z, "z"); transfer.Transfer(data.w, "w");)
DUZAD_FLOAT_COMPOUND_TRAITS(ColorRGBAf, "ColorRGBA", true,
                            transfer.Transfer(data.r, "r"); transfer.Transfer(data.g, "g");
                            transfer.Transfer(data.b, "b"); transfer.Transfer(data.a, "a");)
DUZAD_FLOAT_COMPOUND_TRAITS(AABB, "AABB", false,
                            transfer.Transfer(data.m_Center, "m_Center");
                            transfer.Transfer(data.m_Extent, "m_Extent");)
DUZAD_FLOAT_COMPOUND_TRAITS(Rectf, "Rectf", false,
                            transfer.Transfer(data.x, "x"); transfer.Transfer(data.y, "y");
                            transfer.Transfer(data.width, "width"); transfer.Transfer(data.height, "height");)
#undef DUZAD_FLOAT_COMPOUND_TRAITS

static_assert(sizeof(Vector2f) == 8 && sizeof(Vector3f) == 12 && sizeof(Vector4f) == 16, "packed float vectors");
static_assert(sizeof(Quaternionf) == 16 && sizeof(ColorRGBAf) == 16 && sizeof(AABB) == 24 && sizeof(Rectf) == 16,
              "packed float compounds");

// Text: a count, the bytes, padding to 4.
template <class Traits, class Allocator>
struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
{
    typedef std::basic_string<char, Traits, Allocator> value_type;
    static const char* GetTypeString() { return "string"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = false;
    static constexpr bool kMayHoldReferences = false;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = 4;
    template <class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        transfer.TransferString(data);
    }
};

// Containers: a "vector" node holding the "Array" array node.
template <class Container>
struct SerializeContainerTraits
{
    typedef typename Container::value_type element_type;
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kIsBasic = false;
    static constexpr bool kIsPlainMemory = false;
    static constexpr bool kMayHoldReferences = SerializeTraits<element_type>::kMayHoldReferences;
    static constexpr bool kIsCompactValue = false;
    static constexpr unsigned kMinimumSize = 4;
    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferArray(data, "Array", 0);
    }
};

template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>> : SerializeContainerTraits<std::vector<T, Allocator>>
{
};
template <class T>
struct SerializeTraits<dynamic_array<T>> : SerializeContainerTraits<dynamic_array<T>>
{
};

// Arrays of one-byte values are padded to 4 bytes after their elements.
template <class T>
constexpr bool AlignsAfterArray()
{
    return SerializeTraits<T>::kIsBasic && sizeof(T) == 1;
}

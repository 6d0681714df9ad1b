// What the graphics, screen and GUI binding units share: the unit texts
// their reports carry, managed arrays of value types in and out, and the
// records whose layout depends on the pointer size.
//
// Records that hold managed references (the draw-texture arguments, the
// combine instances, the GUI style's drawing records and the managed style
// itself) are read with the runtime's field offsets, looked up once by
// field name on the managed class. The native mirrors below give the layout
// the sequential managed declaration has on this platform; they are the
// fallback when the managed class is not loaded, and the test host checks
// at start-up that both agree (CheckGraphicsRecordLayouts).
#pragma once

#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

// The source paths the generated units report under.
extern const char kGraphicsBindingUnit[]; // "Runtime/ExportGenerated/zEroziVidode-armv7/Graphics"
extern const char kGUIBindingUnit[];      // "Runtime/ExportGenerated/zEroziVidode-armv7/GUI"

// The element count of a managed array; 0 for null.
inline size_t ManagedArrayLength(MonoArray* array)
{
    return array != nullptr ? mono_array_length(array) : 0;
}

template <class T> const T* ManagedArrayData(MonoArray* array)
{
    return ManagedArrayLength(array) != 0
               ? reinterpret_cast<const T*>(mono_array_addr_with_size(array, sizeof(T), 0))
               : nullptr;
}

// A new managed array of count elements of elementClass in the current
// domain, filled from values (a raw copy, count elements of elementSize).
// Null when the class is missing (the engine assembly is not loaded).
MonoArray* NewManagedValueArray(MonoClass* elementClass, size_t elementSize, const void* values,
                                size_t count);

// The same, stepping the source by stride between elements (channels
// interleaved with others).
MonoArray* NewManagedStridedArray(MonoClass* elementClass, size_t elementSize, const void* values,
                                  size_t stride, size_t count);

// A managed int[] of the values.
MonoArray* NewManagedIntArray(const uint32_t* values, size_t count);

// A managed array of the engine objects' wrappers whose element class is
// the one registered for classID.
MonoArray* NewManagedObjectArray(int classID, const std::vector<Object*>& objects);

// A record of a managed class read by field name. Offsets are those of the
// field in the instance data (after the object header), for value types and
// classes alike.
struct ManagedRecordField
{
    const char* name;
    size_t nativeOffset;
};

class ManagedRecordLayout
{
public:
    ManagedRecordLayout(const char* className, const ManagedRecordField* fields, size_t count,
                        size_t nativeSize)
        : m_ClassName(className), m_Fields(fields), m_Count(count), m_NativeSize(nativeSize)
    {
    }

    const char* GetClassName() const { return m_ClassName; }
    size_t GetFieldCount() const { return m_Count; }
    const ManagedRecordField& GetField(size_t index) const { return m_Fields[index]; }
    size_t GetNativeSize() const { return m_NativeSize; }

    // The offset of field index in records the runtime hands over: taken
    // from the class "DovedArizez.<name>" of the loaded assemblies (the
    // engine assembly first) on first use, else the native mirror's.
    size_t Offset(size_t index);

    template <class T> T Read(const void* record, size_t index)
    {
        T value;
        std::memcpy(&value, static_cast<const char*>(record) + Offset(index), sizeof(T));
        return value;
    }

    // The offsets of every field in klass, looked up on its first use; null
    // (reported once) when klass lacks one of the fields.
    const std::vector<size_t>* OffsetsOfClass(MonoClass* klass);

    // Differences between the managed class and the native mirror, one text
    // each; a class that lacks a field reports it.
    std::vector<std::string> Compare(MonoClass* klass) const;

private:
    void Resolve();

    const char* m_ClassName;
    const ManagedRecordField* m_Fields;
    size_t m_Count;
    size_t m_NativeSize;
    std::vector<size_t> m_Offsets;
    struct ClassOffsets
    {
        MonoClass* klass;
        bool complete;
        std::vector<size_t> offsets;
    };
    std::deque<ClassOffsets> m_ClassOffsets; // a deque: handed-out offsets stay put
};

// The field's offset in the instance data of klass; -1 when it has none.
long ManagedFieldDataOffset(MonoClass* klass, const char* name);
// The class "DovedArizez.<name>" in the loaded assemblies, engine first.
MonoClass* FindLoadedEngineClass(const char* name);

// The mirrors of the records, as the sequential managed declarations lay
// them out on this platform.
struct DrawTextureArgumentsMirror // "InternalDrawTextureArguments"
{
    Rectf screenRect;
    MonoObject* texture;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA color;
    MonoObject* material;
};
static_assert(sizeof(DrawTextureArgumentsMirror) == (sizeof(void*) == 8 ? 72 : 60), "draw-texture record");
static_assert(offsetof(DrawTextureArgumentsMirror, material) == (sizeof(void*) == 8 ? 64 : 56), "material");

struct CombineInstanceMirror // "CombineInstance"
{
    MonoObject* mesh;
    int32_t subMeshIndex;
    float transform[16];
};
static_assert(offsetof(CombineInstanceMirror, transform) == sizeof(void*) + 4, "matrix after the index");

struct GUIStyleDrawArgumentsMirror // "Internal_DrawArguments"
{
    MonoObject* image;
    intptr_t style;
    Rectf position;
};
static_assert(sizeof(GUIStyleDrawArgumentsMirror) == 2 * sizeof(void*) + 16, "style draw record");

struct GUIStyleDrawWithTextSelectionArgumentsMirror // "Internal_DrawWithTextSelectionArguments"
{
    intptr_t style;
    MonoObject* image;
    Rectf position;
    int32_t firstPosition;
    int32_t lastPosition;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
};
static_assert(offsetof(GUIStyleDrawWithTextSelectionArgumentsMirror, cursorColor) == 2 * sizeof(void*) + 24,
              "colours after the two positions");

// The managed style's fields that Internal_ApplyToCache reads, in the
// managed order, with the state and offset objects they point to.
struct ManagedGUIStyleMirror // "GUIStyle"
{
    intptr_t nativeHandle;
    MonoObject* name;
    MonoObject* states[8];
    MonoObject* offsets[4]; // border, padding, margin, overflow
    MonoObject* font;
    int32_t imagePosition;
    int32_t alignment;
    uint8_t wordWrap;
    int32_t textClipping;
    Vector2f contentOffset;
    Vector2f clipOffset;
    float fixedWidth;
    float fixedHeight;
    int32_t fontSize;
    int32_t fontStyle;
    uint8_t stretchWidth;
    uint8_t stretchHeight;
};
struct ManagedGUIStyleStateMirror // "GUIStyleState"
{
    MonoObject* background;
    ColorRGBAf textColor;
};
struct ManagedRectOffsetMirror // "RectOffset"
{
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

ManagedRecordLayout& DrawTextureArgumentsLayout();
ManagedRecordLayout& CombineInstanceLayout();
ManagedRecordLayout& GUIStyleDrawArgumentsLayout();
ManagedRecordLayout& GUIStyleDrawWithTextSelectionArgumentsLayout();

// The managed style's layouts. The managed object's own class gives the
// offsets (looked up once per class), so a style from any loaded assembly
// with these field names is read correctly; a class without them is refused.
ManagedRecordLayout& ManagedGUIStyleLayout();
ManagedRecordLayout& ManagedGUIStyleStateLayout();
ManagedRecordLayout& ManagedRectOffsetLayout();

// Compare the records above with the classes of that name in image; one
// text per difference or missing class, empty when all agree. The graphics
// records: the combine instance.
std::vector<std::string> CheckGraphicsRecordLayouts(MonoImage* image);
// The GUI records: the draw-texture arguments, the style's two drawing
// records, the managed style, its states and its offsets.
std::vector<std::string> CheckGUIRecordLayouts(MonoImage* image);

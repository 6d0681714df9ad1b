/*
 * Builds managed arrays from native data and works out where managed records keep their fields, so
 * that native code can read those records by field index. Each layout function pairs a table of
 * managed field names with the offsets of a native mirror struct. Reading a record by its layout's
 * own class falls back to the mirror's offsets, while reading an object by its actual class gives
 * up when a field is missing. The layouts are function-local statics, so offsets found once are
 * shared by later callers. The check functions compare managed and mirror offsets and return the
 * differences as text.
 */
#include "Runtime/ExportGenerated/GraphicsBindingHelpers.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/Log.h"

#include <initializer_list>

const char kGraphicsBindingUnit[] = "Runtime/ExportGenerated/zEroziVidode-armv7/Graphics";
const char kGUIBindingUnit[] = "Runtime/ExportGenerated/zEroziVidode-armv7/GUI";

// Copies count elements that lie stride bytes apart into a tightly packed managed array. With
// elementSize 12, stride 16 and count 3, the sources at 0, 16 and 32 land at 0, 12 and 24, and 44
// source bytes must be readable. The bytes are copied raw, so this suits plain value types and not
// object references.
MonoArray* NewManagedStridedArray(MonoClass* elementClass, size_t elementSize, const void* values,
                                  size_t stride, size_t count)
{
    if (elementClass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, count);
    // An empty input gives an array of length 0, not null, and values is then never touched. Null
    // is left to mean that there was no element class or no array.
    if (array == nullptr || count == 0)
        return array;
    // elementSize must be the managed element's real size, because both the address and the step
    // between elements are computed from it.
    char* destination = mono_array_addr_with_size(array, int(elementSize), 0);
    const char* source = static_cast<const char*>(values);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(destination + i * elementSize, source + i * stride, elementSize);
    return array;
}

MonoArray* NewManagedValueArray(MonoClass* elementClass, size_t elementSize, const void* values, size_t count)
{
    // A stride equal to the element size means the source is already packed.
    return NewManagedStridedArray(elementClass, elementSize, values, elementSize, count);
}

MonoArray* NewManagedIntArray(const uint32_t* values, size_t count)
{
    MonoClass* intClass = mono_get_int32_class();
    // The unsigned values are copied bit for bit into signed elements, so 4294967295 reads as -1
    // in the script.
    return NewManagedValueArray(intClass, sizeof(int32_t), values, count);
}

MonoArray* NewManagedObjectArray(int classID, const std::vector<Object*>& objects)
{
    MonoClass* const* table = GetClassIDToScriptingClassTable();
    // The range is tested before the table is indexed. An ID outside it gives null here, and the
    // array then becomes one of plain objects, still with an element for each input.
    MonoClass* element =
        table != nullptr && classID >= 0 && classID < GetClassIDTableSize() ? table[classID] : nullptr;
    if (element == nullptr)
        element = mono_get_object_class();
    MonoArray* array = mono_array_new(mono_domain_get(), element, objects.size());
    // References go in through mono_array_setref and not memcpy, because the garbage collector has
    // to be told of stored references. Order and length follow the input vector.
    for (size_t i = 0; i < objects.size(); ++i)
        mono_array_setref(array, i, GetManagedWrapper(objects[i]));
    return array;
}

long ManagedFieldDataOffset(MonoClass* klass, const char* name)
{
    if (klass == nullptr)
        return -1;
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return -1;
    // Mono counts a field's offset from the start of the object, header included, even for a value
    // type. Subtracting the header gives the offset within the data: with an 8-byte header, a
    // field at 12 gives 4. Callers test for a negative result, which marks a missing class or
    // field.
    return long(mono_field_get_offset(field)) - long(sizeof(MonoObject));
}

MonoClass* FindLoadedEngineClass(const char* name)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return nullptr;
    // Images are searched in the manager's order and the first one with the class wins. Empty
    // slots are skipped.
    for (size_t i = 0; i < manager->GetAssemblyImageCount(); ++i)
    {
        MonoImage* image = manager->GetAssemblyImage(int(i));
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_class_from_name(image, "DovedArizez", name))
            return klass;
    }
    return nullptr;
}

void ManagedRecordLayout::Resolve()
{
    // The native offsets go in first as the fallback. From here on m_Offsets is filled, so Offset
    // does not call this again, even if the managed class was not found.
    m_Offsets.resize(m_Count);
    for (size_t i = 0; i < m_Count; ++i)
        m_Offsets[i] = m_Fields[i].nativeOffset;
    MonoClass* klass = FindLoadedEngineClass(m_ClassName);
    if (klass == nullptr)
        return;
    // Collected apart from m_Offsets, so a missing field halfway through leaves the native offsets
    // whole. A record is thus read entirely with one layout or the other, never with a mixture.
    std::vector<size_t> found(m_Count);
    for (size_t i = 0; i < m_Count; ++i)
    {
        const long offset = ManagedFieldDataOffset(klass, m_Fields[i].name);
        if (offset < 0)
        {
            ErrorString(("The managed " + std::string(m_ClassName) + " has no field " + m_Fields[i].name +
                         "; its records are read with the native layout")
                            .c_str());
            return;
        }
        found[i] = size_t(offset);
    }
    m_Offsets = found;
}

size_t ManagedRecordLayout::Offset(size_t index)
{
    // Resolved on first use. The index is a position in the layout's field table and is not range
    // checked.
    if (m_Offsets.empty())
        Resolve();
    return m_Offsets[index];
}

const std::vector<size_t>* ManagedRecordLayout::OffsetsOfClass(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    // Failures are cached as well as successes, so a class that lacks a field is logged once and
    // answers null from then on. The key is the object's exact class, so a derived class gets its
    // own entry.
    for (const ClassOffsets& entry : m_ClassOffsets)
        if (entry.klass == klass)
            return entry.complete ? &entry.offsets : nullptr;
    ClassOffsets entry{klass, true, std::vector<size_t>(m_Count)};
    // Stops at the first missing field, since an incomplete set of offsets is never handed out.
    for (size_t i = 0; i < m_Count && entry.complete; ++i)
    {
        const long offset = ManagedFieldDataOffset(klass, m_Fields[i].name);
        if (offset < 0)
        {
            entry.complete = false;
            ErrorString(("The managed class " + std::string(mono_class_get_name(klass)) + " has no field " +
                         m_Fields[i].name + " of a " + m_ClassName)
                            .c_str());
        }
        else
            entry.offsets[i] = size_t(offset);
    }
    m_ClassOffsets.push_back(entry);
    // The pointer refers to the cached entry, because the local one is gone after the return.
    return m_ClassOffsets.back().complete ? &m_ClassOffsets.back().offsets : nullptr;
}

// Goes through every field without stopping, so one run lists all differences; an empty result
// means the layouts agree. It compares with the mirror's offsets, not with those Resolve may have
// taken from the managed class. A field at 16 that the mirror has at 12 is reported as "managed
// 16, native 12".
std::vector<std::string> ManagedRecordLayout::Compare(MonoClass* klass) const
{
    std::vector<std::string> differences;
    if (klass == nullptr)
    {
        differences.push_back(std::string("no managed class ") + m_ClassName);
        return differences;
    }
    for (size_t i = 0; i < m_Count; ++i)
    {
        const long offset = ManagedFieldDataOffset(klass, m_Fields[i].name);
        // The missing case must come first, as -1 cast to size_t would turn into a huge offset.
        if (offset < 0)
            differences.push_back(std::string(m_ClassName) + "." + m_Fields[i].name + ": missing");
        else if (size_t(offset) != m_Fields[i].nativeOffset)
            differences.push_back(std::string(m_ClassName) + "." + m_Fields[i].name + ": managed " +
                                  std::to_string(offset) + ", native " +
                                  std::to_string(m_Fields[i].nativeOffset));
    }
    return differences;
}

// Pairs a mirror member's offset with the managed field's name. The two names may differ, as
// material and "mat" do below.
#define DUZAD_RECORD_FIELD(type, field, name)                                                                \
    {                                                                                                        \
        name, offsetof(type, field)                                                                          \
    }

ManagedRecordLayout& DrawTextureArgumentsLayout()
{
    typedef DrawTextureArgumentsMirror M;
    static const ManagedRecordField fields[] = {
        DUZAD_RECORD_FIELD(M, screenRect, "screenRect"),
        DUZAD_RECORD_FIELD(M, texture, "texture"),
        DUZAD_RECORD_FIELD(M, sourceRect, "sourceRect"),
        DUZAD_RECORD_FIELD(M, leftBorder, "leftBorder"),
        DUZAD_RECORD_FIELD(M, rightBorder, "rightBorder"),
        DUZAD_RECORD_FIELD(M, topBorder, "topBorder"),
        DUZAD_RECORD_FIELD(M, bottomBorder, "bottomBorder"),
        DUZAD_RECORD_FIELD(M, color, "color"),
        DUZAD_RECORD_FIELD(M, material, "mat"),
    };
    static ManagedRecordLayout layout("InternalDrawTextureArguments", fields,
                                      sizeof(fields) / sizeof(fields[0]), sizeof(M));
    return layout;
}

ManagedRecordLayout& CombineInstanceLayout()
{
    typedef CombineInstanceMirror M;
    static const ManagedRecordField fields[] = {
        DUZAD_RECORD_FIELD(M, mesh, "m_Mesh"),
        DUZAD_RECORD_FIELD(M, subMeshIndex, "m_SubMeshIndex"),
        DUZAD_RECORD_FIELD(M, transform, "m_Transform"),
    };
    static ManagedRecordLayout layout("CombineInstance", fields, sizeof(fields) / sizeof(fields[0]),
                                      sizeof(M));
    return layout;
}

// Table order is what callers index by: GUIStyle_Internal_Draw reads the image at 0, the style at
// 1 and the position at 2.
ManagedRecordLayout& GUIStyleDrawArgumentsLayout()
{
    typedef GUIStyleDrawArgumentsMirror M;
    static const ManagedRecordField fields[] = {
        DUZAD_RECORD_FIELD(M, image, "image"),
        DUZAD_RECORD_FIELD(M, style, "style"),
        DUZAD_RECORD_FIELD(M, position, "position"),
    };
    static ManagedRecordLayout layout("Internal_DrawArguments", fields, sizeof(fields) / sizeof(fields[0]),
                                      sizeof(M));
    return layout;
}

// Here the style comes at 0 and the image at 1, the reverse of the plain draw record. Reordering
// the rows would make GUIStyle_Internal_DrawWithTextSelection read the wrong fields.
ManagedRecordLayout& GUIStyleDrawWithTextSelectionArgumentsLayout()
{
    typedef GUIStyleDrawWithTextSelectionArgumentsMirror M;
    static const ManagedRecordField fields[] = {
        DUZAD_RECORD_FIELD(M, style, "style"),
        DUZAD_RECORD_FIELD(M, image, "image"),
        DUZAD_RECORD_FIELD(M, position, "position"),
        DUZAD_RECORD_FIELD(M, firstPosition, "firstPos"),
        DUZAD_RECORD_FIELD(M, lastPosition, "lastPos"),
        DUZAD_RECORD_FIELD(M, cursorColor, "cursorColor"),
        DUZAD_RECORD_FIELD(M, selectionColor, "selectionColor"),
    };
    static ManagedRecordLayout layout("Internal_DrawWithTextSelectionArguments", fields,
                                      sizeof(fields) / sizeof(fields[0]), sizeof(M));
    return layout;
}

// GUIStyle_Internal_ApplyToCache depends on these positions: the handle at 0, the eight states at
// 1 to 8, the four offsets at 9 to 12, the font at 13 and the rest up to 23. Insert or move a row
// only together with the numbers used there.
ManagedRecordLayout& ManagedGUIStyleLayout()
{
    typedef ManagedGUIStyleMirror M;
    static const ManagedRecordField fields[] = {
        DUZAD_RECORD_FIELD(M, nativeHandle, "m_Ptr"),
        DUZAD_RECORD_FIELD(M, states[0], "m_Normal"),
        DUZAD_RECORD_FIELD(M, states[1], "m_Hover"),
        DUZAD_RECORD_FIELD(M, states[2], "m_Active"),
        DUZAD_RECORD_FIELD(M, states[3], "m_Focused"),
        DUZAD_RECORD_FIELD(M, states[4], "m_OnNormal"),
        DUZAD_RECORD_FIELD(M, states[5], "m_OnHover"),
        DUZAD_RECORD_FIELD(M, states[6], "m_OnActive"),
        DUZAD_RECORD_FIELD(M, states[7], "m_OnFocused"),
        DUZAD_RECORD_FIELD(M, offsets[0], "m_Border"),
        DUZAD_RECORD_FIELD(M, offsets[1], "m_Padding"),
        DUZAD_RECORD_FIELD(M, offsets[2], "m_Margin"),
        DUZAD_RECORD_FIELD(M, offsets[3], "m_Overflow"),
        DUZAD_RECORD_FIELD(M, font, "m_Font"),
        DUZAD_RECORD_FIELD(M, imagePosition, "m_ImagePosition"),
        DUZAD_RECORD_FIELD(M, alignment, "m_Alignment"),
        DUZAD_RECORD_FIELD(M, wordWrap, "m_WordWrap"),
        DUZAD_RECORD_FIELD(M, textClipping, "m_TextClipping"),
        DUZAD_RECORD_FIELD(M, contentOffset, "m_ContentOffset"),
        DUZAD_RECORD_FIELD(M, clipOffset, "m_ClipOffset"),
        DUZAD_RECORD_FIELD(M, fixedWidth, "m_FixedWidth"),
        DUZAD_RECORD_FIELD(M, fixedHeight, "m_FixedHeight"),
        DUZAD_RECORD_FIELD(M, fontSize, "m_FontSize"),
        DUZAD_RECORD_FIELD(M, fontStyle, "m_FontStyle"),
    };
    static ManagedRecordLayout layout("GUIStyle", fields, sizeof(fields) / sizeof(fields[0]), sizeof(M));
    return layout;
}

ManagedRecordLayout& ManagedGUIStyleStateLayout()
{
    typedef ManagedGUIStyleStateMirror M;
    static const ManagedRecordField fields[] = {
        DUZAD_RECORD_FIELD(M, background, "m_Background"),
        DUZAD_RECORD_FIELD(M, textColor, "m_TextColor"),
    };
    static ManagedRecordLayout layout("GUIStyleState", fields, sizeof(fields) / sizeof(fields[0]), sizeof(M));
    return layout;
}

// ReadOffset takes left, right, top and bottom from positions 0 to 3.
ManagedRecordLayout& ManagedRectOffsetLayout()
{
    typedef ManagedRectOffsetMirror M;
    static const ManagedRecordField fields[] = {
        DUZAD_RECORD_FIELD(M, left, "m_Left"),
        DUZAD_RECORD_FIELD(M, right, "m_Right"),
        DUZAD_RECORD_FIELD(M, top, "m_Top"),
        DUZAD_RECORD_FIELD(M, bottom, "m_Bottom"),
    };
    static ManagedRecordLayout layout("RectOffset", fields, sizeof(fields) / sizeof(fields[0]), sizeof(M));
    return layout;
}

#undef DUZAD_RECORD_FIELD

namespace
{
std::vector<std::string> CompareLayouts(MonoImage* image, std::initializer_list<ManagedRecordLayout*> layouts)
{
    std::vector<std::string> differences;
    for (ManagedRecordLayout* layout : layouts)
    {
        // Looks only in the given image. A null image or an absent class passes null on, and
        // Compare then reports one line for that layout.
        MonoClass* klass =
            image != nullptr ? mono_class_from_name(image, "DovedArizez", layout->GetClassName()) : nullptr;
        for (const std::string& text : layout->Compare(klass))
            differences.push_back(text);
    }
    return differences;
}
} // namespace

std::vector<std::string> CheckGraphicsRecordLayouts(MonoImage* image)
{
    return CompareLayouts(image, {&CombineInstanceLayout()});
}

std::vector<std::string> CheckGUIRecordLayouts(MonoImage* image)
{
    return CompareLayouts(image, {&DrawTextureArgumentsLayout(), &GUIStyleDrawArgumentsLayout(), &GUIStyleDrawWithTextSelectionArgumentsLayout(),
                                  &ManagedGUIStyleLayout(), &ManagedGUIStyleStateLayout(), &ManagedRectOffsetLayout()});
}

// DovedArizez.Mesh, MeshFilter, Renderer and SkinnedMeshRenderer: meshes
// built and read channel by channel, combined meshes, the meshes of filters
// and skinned renderers, and the materials of renderers; and the primitive
// game objects of DovedArizez.GameObject.CreatePrimitive.
//
// Channel getters copy element by element at the channel's stride (the
// engine interleaves the channels) into new managed arrays; a missing
// channel gives an empty array, never null.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/ExportGenerated/GraphicsBindingHelpers.h"
#include "Runtime/Export/GameObjectExport.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Filters/Mesh/ObjectBounds.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Log.h"

using Duzad::Material;

namespace
{

// Bridges script calls on meshes, filters and renderers to the native objects. A call resolves the
// managed receiver to its native object, passes array contents as pointer and length, and wraps
// what comes back in new managed arrays or object wrappers. Element classes for those arrays are
// looked up in the MonoManager at call time, and are null while no manager exists. Functions that
// hold C++ containers while resolving the receiver record a null receiver and return; the others
// raise at once. AppendMeshBindings ties the functions to their script names.
const CommonScriptingClasses* CommonClasses()
{
    MonoManager* manager = GetMonoManagerIfExists();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// Callers name the class by pointer to member, for example &CommonScriptingClasses::vector3, so
// the check for a missing manager is made once, here. The result is null without a manager.
MonoClass* CommonClass(MonoClass* CommonScriptingClasses::*member)
{
    const CommonScriptingClasses* classes = CommonClasses();
    return classes != nullptr ? classes->*member : nullptr;
}

// A channel of the mesh as a new managed array of elementClass: one element
// per vertex, empty when the mesh lacks the channel.
template <class T>
MonoArray* ChannelArray(Mesh& mesh, int channel, MonoClass* CommonScriptingClasses::*member)
{
    const VertexData& data = mesh.GetVertexData();
    // Both cases are settled before an iterator is asked for, so the pointer and stride below
    // belong to a channel that exists and has at least one vertex.
    if (!data.HasChannel(channel) || data.GetVertexCount() == 0)
        return NewManagedValueArray(CommonClass(member), sizeof(T), nullptr, 0);
    StrideIterator<void> it = data.GetChannelIterator(channel);
    // sizeof(T) is the packed size of an element and the stride is the distance between vertices
    // in the mesh. With a 12-byte Vector3f and a stride of 32, element 2 is read at byte 64 and
    // lands at byte 24 of the new array. T must have the size of the managed class named by
    // member.
    return NewManagedStridedArray(CommonClass(member), sizeof(T), it.GetPointer(), it.GetStride(),
                                  data.GetVertexCount());
}

// Mesh -----------------------------------------------------------------

void Mesh_set_bindposes(MonoObject* self, MonoArray* poses)
{
    // The pointer is used without a null test, here and in the other one-step calls:
    // GetNativeOrRaiseNull is relied on not to return for a null or destroyed receiver.
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    // The managed elements are viewed directly as Matrix4x4f, with no conversion, so the two
    // layouts must agree. The same holds for the other setters that pass ManagedArrayData.
    mesh->SetBindposes(ManagedArrayData<Matrix4x4f>(poses), uint32_t(ManagedArrayLength(poses)));
}

MonoArray* Mesh_get_bindposes(MonoObject* self)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    // A reference to the mesh's own poses; the managed array is built straight from that storage
    // without a temporary.
    const dynamic_array<Matrix4x4f>& poses = mesh->GetBindPoses();
    return NewManagedValueArray(CommonClass(&CommonScriptingClasses::matrix4x4), sizeof(Matrix4x4f),
                                poses.data(), poses.size());
}

void Mesh_set_boneWeights(MonoObject* self, MonoArray* weights)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    // BoneInfluence must match the managed bone weight field by field, as the array is passed on
    // without conversion in both directions.
    mesh->SetBoneWeights(ManagedArrayData<BoneInfluence>(weights), uint32_t(ManagedArrayLength(weights)));
}

MonoArray* Mesh_get_boneWeights(MonoObject* self)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    const dynamic_array<BoneInfluence>& skin = mesh->GetSkin();
    return NewManagedValueArray(CommonClass(&CommonScriptingClasses::boneWeight), sizeof(BoneInfluence),
                                skin.data(), skin.size());
}

// The list is built before the receiver is resolved; an element whose mesh
// is null or destroyed is kept without a mesh, which the combiner skips.
void Mesh_CombineMeshes(MonoObject* self, MonoArray* combine, ScriptingBool mergeSubMeshes,
                        ScriptingBool useMatrices)
{
    // Declared before items, so it is destroyed after it: the list has released its memory by the
    // time a recorded exception leaves the function. Keep it the first local.
    ManagedExceptionOnExit raise;
    dynamic_array<MeshCombineItem> items;
    const size_t count = ManagedArrayLength(combine);
    // With no elements there is no array data to look at, so the layout and class lookups are
    // skipped. The empty list still goes on to CombineMeshes.
    if (count != 0)
    {
        // Describes where the fields of the managed struct lie. The indices used below are 0 for
        // the mesh reference, 1 for the submesh index and 2 for the matrix.
        ManagedRecordLayout& layout = CombineInstanceLayout();
        MonoClass* elementClass =
            mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(combine)));
        // The step between elements comes from the runtime's own class, not from a native struct,
        // so it includes any padding the managed layout has.
        const size_t elementSize = size_t(mono_class_array_element_size(elementClass));
        const char* data = mono_array_addr_with_size(combine, int(elementSize), 0);
        // The list gets its full length first, because the loop assigns by index. Item i therefore
        // matches element i even where an element has no mesh.
        items.resize_initialized(count);
        for (size_t i = 0; i < count; ++i)
        {
            const char* element = data + i * elementSize;
            items[i].mesh = GetNative<Mesh>(layout.Read<MonoObject*>(element, 0));
            items[i].subMeshIndex = layout.Read<int32_t>(element, 1);
            // Copies the 16 floats of the matrix, 64 bytes, from the field's offset within this
            // element. A byte copy puts no alignment demand on the source.
            std::memcpy(items[i].transform.GetPtr(), element + layout.Offset(2), sizeof(float) * 16);
        }
    }
    Mesh* mesh = GetNativeOrRecordNull<Mesh>(self);
    // The null receiver has been recorded, so returning is enough: raise delivers the exception on
    // the way out.
    if (mesh == nullptr)
        return;
    CombineMeshes(items, *mesh, ToBool(mergeSubMeshes), ToBool(useMatrices));
}

MonoArray* Mesh_GetTriangleStrip(MonoObject* self, int subMesh)
{
    // Resolved before the local index array exists, so an exception raised here has no container
    // to clean up. The other getters with a local array keep the same order.
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    dynamic_array<UInt32> indices;
    // The submesh index is handed on as given; this layer does not check its range.
    mesh->GetTriangleStrip(indices, subMesh);
    return NewManagedIntArray(indices.data(), indices.size());
}

void Mesh_SetTriangleStrip(MonoObject* self, MonoArray* strip, int subMesh)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    // Two flags: the indices form a strip, and collision data built from the old ones no longer
    // fits. Dropping the first would make the same numbers count as separate triangles: 5 indices
    // are 3 triangles as a strip, but not a whole number of triangles as a list.
    mesh->SetIndices(ManagedArrayData<int32_t>(strip), uint32_t(ManagedArrayLength(strip)), subMesh,
                     Mesh::kIndicesTriangleStrip | Mesh::kIndicesCollisionStale);
}

void Mesh_set_subMeshCount(MonoObject* self, int count)
{
    GetNativeOrRaiseNull<Mesh>(self)->SetSubMeshCount(count);
}

int Mesh_get_subMeshCount(MonoObject* self)
{
    return GetNativeOrRaiseNull<Mesh>(self)->GetSubMeshCount();
}

int Mesh_get_vertexCount(MonoObject* self)
{
    return int(GetNativeOrRaiseNull<Mesh>(self)->GetVertexCount());
}

// Unlike SetTriangles and SetTriangleStrip, this leaves out kIndicesCollisionStale in both
// branches, which is the whole difference between the calls. The strip argument chooses only how
// the indices are read.
void Mesh_SetTrianglesDontRebuildCollisionTriangles(MonoObject* self, MonoArray* indices, ScriptingBool strip,
                                                    int subMesh)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    mesh->SetIndices(ManagedArrayData<int32_t>(indices), uint32_t(ManagedArrayLength(indices)), subMesh,
                     ToBool(strip) ? int(Mesh::kIndicesTriangleStrip) : 0);
}

void Mesh_SetTriangles(MonoObject* self, MonoArray* triangles, int subMesh)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    // Without the strip flag the indices are a triangle list, three to a triangle.
    mesh->SetIndices(ManagedArrayData<int32_t>(triangles), uint32_t(ManagedArrayLength(triangles)), subMesh,
                     Mesh::kIndicesCollisionStale);
}

MonoArray* Mesh_GetTriangles(MonoObject* self, int subMesh)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    dynamic_array<UInt32> indices;
    mesh->GetTriangles(indices, subMesh);
    return NewManagedIntArray(indices.data(), indices.size());
}

// Replaces the indices of the whole mesh, where SetTriangles touches one submesh. A mesh with 3
// submeshes is left with 1, which holds all the given triangles.
void Mesh_set_triangles(MonoObject* self, MonoArray* triangles)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    // Must come before SetIndices, which writes to submesh 0: a mesh that had no submesh gets one
    // here.
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(ManagedArrayData<int32_t>(triangles), uint32_t(ManagedArrayLength(triangles)), 0,
                     Mesh::kIndicesCollisionStale);
}

MonoArray* Mesh_get_triangles(MonoObject* self)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    dynamic_array<UInt32> indices;
    // The overload without a submesh index; GetTriangles above asks for a single submesh.
    mesh->GetTriangles(indices);
    return NewManagedIntArray(indices.data(), indices.size());
}

void Mesh_Optimize(MonoObject* self)
{
    GetNativeOrRaiseNull<Mesh>(self)->Optimize();
}

void Mesh_RecalculateNormals(MonoObject* self)
{
    GetNativeOrRaiseNull<Mesh>(self)->RecalculateNormals();
}

void Mesh_RecalculateBounds(MonoObject* self)
{
    GetNativeOrRaiseNull<Mesh>(self)->RecalculateBounds();
}

// Takes ColorRGBA elements, while set_colors takes ColorRGBAf. Each setter must keep to its own
// element type, since the array is passed as raw data.
void Mesh_set_colors32(MonoObject* self, MonoArray* colors)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    mesh->SetColors32(ManagedArrayData<ColorRGBA>(colors), uint32_t(ManagedArrayLength(colors)));
}

MonoArray* Mesh_get_colors32(MonoObject* self)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    dynamic_array<ColorRGBA> colors;
    // Colours are fetched through the mesh into a local array instead of through ChannelArray, so
    // the mesh delivers them in the element type asked for: ColorRGBA here and ColorRGBAf in
    // get_colors.
    mesh->GetColors32(colors);
    return NewManagedValueArray(CommonClass(&CommonScriptingClasses::color32), sizeof(ColorRGBA),
                                colors.data(), colors.size());
}

void Mesh_set_colors(MonoObject* self, MonoArray* colors)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    mesh->SetColors(ManagedArrayData<ColorRGBAf>(colors), uint32_t(ManagedArrayLength(colors)));
}

MonoArray* Mesh_get_colors(MonoObject* self)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    dynamic_array<ColorRGBAf> colors;
    mesh->GetColors(colors);
    return NewManagedValueArray(CommonClass(&CommonScriptingClasses::color), sizeof(ColorRGBAf),
                                colors.data(), colors.size());
}

// The box is in the mesh's local space, as the getter below reads it with GetLocalAABB.
// Renderer_get_bounds gives the world-space box instead.
void Mesh_INTERNAL_set_bounds(MonoObject* self, const AABB* bounds)
{
    GetNativeOrRaiseNull<Mesh>(self)->SetBounds(*bounds);
}

// The box is written only once the receiver has been resolved, so a call that raises leaves the
// caller's value alone.
void Mesh_INTERNAL_get_bounds(MonoObject* self, AABB* bounds)
{
    *bounds = GetNativeOrRaiseNull<Mesh>(self)->GetLocalAABB();
}

// Set is the number of the UV set, 0 or 1, while the getter's template argument is a channel
// constant. The two are different numberings and must not be swapped.
template <int Set> void Mesh_set_uv(MonoObject* self, MonoArray* uv)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    mesh->SetUv(Set, ManagedArrayData<Vector2f>(uv), uint32_t(ManagedArrayLength(uv)));
}

// A template argument, not a parameter, because the script call has no such argument: each
// instantiation is a function of its own whose address can be bound.
template <int Channel> MonoArray* Mesh_get_uv(MonoObject* self)
{
    return ChannelArray<Vector2f>(*GetNativeOrRaiseNull<Mesh>(self), Channel,
                                  &CommonScriptingClasses::vector2);
}

void Mesh_set_tangents(MonoObject* self, MonoArray* tangents)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    mesh->SetTangents(ManagedArrayData<Vector4f>(tangents), uint32_t(ManagedArrayLength(tangents)));
}

MonoArray* Mesh_get_tangents(MonoObject* self)
{
    // Tangents have four components, so both the element type and the managed class differ from
    // those of the normals; the two must be changed together.
    return ChannelArray<Vector4f>(*GetNativeOrRaiseNull<Mesh>(self), kChannelTangent,
                                  &CommonScriptingClasses::vector4);
}

void Mesh_set_normals(MonoObject* self, MonoArray* normals)
{
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    mesh->SetNormals(ManagedArrayData<Vector3f>(normals), uint32_t(ManagedArrayLength(normals)));
}

MonoArray* Mesh_get_normals(MonoObject* self)
{
    return ChannelArray<Vector3f>(*GetNativeOrRaiseNull<Mesh>(self), kChannelNormal,
                                  &CommonScriptingClasses::vector3);
}

// The size is checked before the receiver: an oversized array is refused
// even for a destroyed mesh, which then raises nothing.
void Mesh_set_vertices(MonoObject* self, MonoArray* vertices)
{
    const size_t count = ManagedArrayLength(vertices);
    // 65535 vertices pass and 65536 do not. A refused array leaves the mesh as it was and puts an
    // error in the log, without an exception.
    if (count >= 65536)
    {
        LogMessage("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", 0,
                   kGraphicsBindingUnit, 1021, kLogModeError, 0, 0);
        return;
    }
    Mesh* mesh = GetNativeOrRaiseNull<Mesh>(self);
    // The cast cannot lose anything, as count is below 65536 here.
    mesh->SetVertices(ManagedArrayData<Vector3f>(vertices), uint32_t(count));
}

MonoArray* Mesh_get_vertices(MonoObject* self)
{
    return ChannelArray<Vector3f>(*GetNativeOrRaiseNull<Mesh>(self), kChannelVertex,
                                  &CommonScriptingClasses::vector3);
}

void Mesh_Clear(MonoObject* self, ScriptingBool keepVertexLayout)
{
    // The receiver stays the same native mesh; its contents are cleared in place, so others that
    // refer to it see the change.
    GetNativeOrRaiseNull<Mesh>(self)->Clear(ToBool(keepVertexLayout));
}

// MeshFilter -----------------------------------------------------------

// The mesh itself is not resolved: a destroyed mesh's ID is stored as it is.
void MeshFilter_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    MeshFilter* filter = GetNativeOrRaiseNull<MeshFilter>(self);
    // A null mesh becomes instance ID 0, which stands for no mesh.
    filter->SetSharedMesh(PPtr<Mesh>::FromInstanceID(mesh != nullptr ? WrapperInstanceID(mesh) : 0));
}

MonoObject* MeshFilter_get_sharedMesh(MonoObject* self)
{
    return GetManagedWrapper(GetNativeOrRaiseNull<MeshFilter>(self)->GetSharedMeshPtr());
}

// Goes through GetInstantiatedMesh where get_sharedMesh uses GetSharedMeshPtr, so the two
// properties need not return the same object.
MonoObject* MeshFilter_get_mesh(MonoObject* self)
{
    return GetManagedWrapper(GetNativeOrRaiseNull<MeshFilter>(self)->GetInstantiatedMesh());
}

// Renderer -------------------------------------------------------------

// The renderer's own copy of the material in slot (the built-in default
// material when the slot holds none or does not exist); a new copy is
// stored in the slot, growing the slots to reach it.
Material* InstantiatedMaterialOfSlot(Renderer& renderer, int slot)
{
    // The ID is resolved here, and the result may be null for an empty slot;
    // GetInstantiatedMaterial is given that null and supplies the default.
    Material* source = PPtr<Material>::FromInstanceID(renderer.GetMaterialInstanceID(slot)).Resolve();
    Material* copy = Material::GetInstantiatedMaterial(source, &renderer, false);
    // When copy equals source, the slot already holds this renderer's own material and nothing is
    // written. Repeated reads therefore return the same object instead of copying again.
    if (copy != nullptr && copy != source)
    {
        // The slot must exist before it is written. For slot 2 on a renderer with one material,
        // the count goes from 1 to 3. A renderer that has enough slots keeps its count.
        if (renderer.GetMaterialCount() < slot + 1)
            renderer.SetMaterialCount(slot + 1);
        renderer.SetMaterial(slot, copy->GetInstanceID());
    }
    return copy;
}

AABB Renderer_get_bounds(MonoObject* self)
{
    Renderer* renderer = GetNativeOrRaiseNull<Renderer>(self);
    GameObject* go = renderer->GetGameObjectPtr();
    // The box is worked out from the game object in world space. A renderer without a game object
    // gives an empty box at the origin.
    return go != nullptr ? GetWorldAABB(*go) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// Each slot resolves the receiver again: instantiating may run script code
// (a destroyed renderer then raises).
MonoArray* Renderer_get_materials(MonoObject* self)
{
    // Declared before the vector, so that the vector is freed before a recorded exception leaves.
    ManagedExceptionOnExit raise;
    Renderer* renderer = GetNativeOrRecordNull<Renderer>(self);
    if (renderer == nullptr)
        return nullptr;
    std::vector<Object*> materials;
    // Read once, so the result has one entry for each slot present at the start, even if script
    // code changes the number of slots during the loop.
    const int count = renderer->GetMaterialCount();
    for (int slot = 0; slot < count; ++slot)
    {
        renderer = GetNativeOrRecordNull<Renderer>(self);
        // The materials gathered so far are dropped from the result, but copies already stored in
        // earlier slots are not undone.
        if (renderer == nullptr)
            return nullptr;
        // Pushed even when null, so that index i of the result stays the material of slot i.
        materials.push_back(InstantiatedMaterialOfSlot(*renderer, slot));
    }
    return NewManagedObjectArray(Material::kClassID, materials);
}

// At least one slot, then the reference in slot 0 (0 for null; the
// material itself is not resolved).
void Renderer_set_sharedMaterial(MonoObject* self, MonoObject* material)
{
    Renderer* renderer = GetNativeOrRaiseNull<Renderer>(self);
    // Grows an empty renderer to one slot and keeps other counts: 0 becomes 1, while 3 stays 3,
    // with slots 1 and 2 untouched.
    const int count = renderer->GetMaterialCount() > 1 ? renderer->GetMaterialCount() : 1;
    renderer->SetMaterialCount(count);
    renderer->SetMaterial(0, material != nullptr ? WrapperInstanceID(material) : 0);
}

MonoObject* Renderer_get_sharedMaterial(MonoObject* self)
{
    Renderer* renderer = GetNativeOrRaiseNull<Renderer>(self);
    // Tested first, since slot 0 does not exist on a renderer without materials. Unlike
    // get_material, this read changes nothing in the renderer.
    if (renderer->GetMaterialCount() == 0)
        return nullptr;
    return GetManagedWrapper(PPtr<Material>::FromInstanceID(renderer->GetMaterialInstanceID(0)).Resolve());
}

// A read that can change the renderer: the copy made for slot 0 is stored there, and a renderer
// with no slots gains one.
MonoObject* Renderer_get_material(MonoObject* self)
{
    return GetManagedWrapper(InstantiatedMaterialOfSlot(*GetNativeOrRaiseNull<Renderer>(self), 0));
}

void Renderer_set_enabled(MonoObject* self, ScriptingBool enabled)
{
    GetNativeOrRaiseNull<Renderer>(self)->SetEnabled(ToBool(enabled));
}

ScriptingBool Renderer_get_enabled(MonoObject* self)
{
    return FromBool(GetNativeOrRaiseNull<Renderer>(self)->GetEnabled());
}

// SkinnedMeshRenderer --------------------------------------------------

void SkinnedMeshRenderer_set_sharedMesh(MonoObject* self, MonoObject* mesh)
{
    SkinnedMeshRenderer* renderer = GetNativeOrRaiseNull<SkinnedMeshRenderer>(self);
    // Here the mesh is resolved to a native object, unlike in MeshFilter_set_sharedMesh, so a
    // destroyed mesh is passed on as null instead of by its ID.
    renderer->SetMesh(GetNative<Mesh>(mesh));
}

MonoObject* SkinnedMeshRenderer_get_sharedMesh(MonoObject* self)
{
    return GetManagedWrapper(GetNativeOrRaiseNull<SkinnedMeshRenderer>(self)->GetMesh());
}

// The bones are the wrappers' instance IDs (0 for a null element), taken
// before the receiver is resolved; the transforms are not resolved.
void SkinnedMeshRenderer_set_bones(MonoObject* self, MonoArray* bones)
{
    ManagedExceptionOnExit raise;
    // Sized in advance, one entry for each array element. Null bones keep their place, because the
    // position in the list is what ties a bone to the mesh.
    std::vector<PPtr<Transform>> ids(ManagedArrayLength(bones));
    for (size_t i = 0; i < ids.size(); ++i)
    {
        MonoObject* bone = mono_array_get(bones, MonoObject*, i);
        ids[i] = PPtr<Transform>::FromInstanceID(bone != nullptr ? WrapperInstanceID(bone) : 0);
    }
    SkinnedMeshRenderer* renderer = GetNativeOrRecordNull<SkinnedMeshRenderer>(self);
    if (renderer == nullptr)
        return;
    // An empty array gives an empty list, which replaces the earlier bones.
    renderer->SetBones(ids);
}

// GameObject -----------------------------------------------------------

MonoObject* GameObject_CreatePrimitive(int type)
{
    // The type number is passed on unchecked, and the new object goes back to the script as its
    // wrapper.
    return GetManagedWrapper(CreatePrimitive(type));
}

} // namespace

// Adds to the end of out and leaves what other units put there. The strings are the script side's
// names and the link to the call table, so renaming a C++ function is harmless but changing a
// string is not.
void AppendMeshBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("Mesh", "set_bindposes", &Mesh_set_bindposes));
    out.push_back(Bind("Mesh", "get_bindposes", &Mesh_get_bindposes));
    out.push_back(Bind("Mesh", "set_boneWeights", &Mesh_set_boneWeights));
    out.push_back(Bind("Mesh", "get_boneWeights", &Mesh_get_boneWeights));
    out.push_back(Bind("Mesh", "CombineMeshes", &Mesh_CombineMeshes));
    out.push_back(Bind("Mesh", "GetTriangleStrip", &Mesh_GetTriangleStrip));
    out.push_back(Bind("Mesh", "SetTriangleStrip", &Mesh_SetTriangleStrip));
    out.push_back(Bind("Mesh", "set_subMeshCount", &Mesh_set_subMeshCount));
    out.push_back(Bind("Mesh", "get_subMeshCount", &Mesh_get_subMeshCount));
    out.push_back(Bind("Mesh", "get_vertexCount", &Mesh_get_vertexCount));
    out.push_back(Bind("Mesh", "SetTrianglesDontRebuildCollisionTriangles",
                       &Mesh_SetTrianglesDontRebuildCollisionTriangles));
    out.push_back(Bind("Mesh", "SetTriangles", &Mesh_SetTriangles));
    out.push_back(Bind("Mesh", "GetTriangles", &Mesh_GetTriangles));
    out.push_back(Bind("Mesh", "set_triangles", &Mesh_set_triangles));
    out.push_back(Bind("Mesh", "get_triangles", &Mesh_get_triangles));
    out.push_back(Bind("Mesh", "Optimize", &Mesh_Optimize));
    // The two recalculation calls carry the INTERNAL_CALL_ prefix in their script names although
    // their C++ functions do not.
    out.push_back(Bind("Mesh", "INTERNAL_CALL_RecalculateNormals", &Mesh_RecalculateNormals));
    out.push_back(Bind("Mesh", "INTERNAL_CALL_RecalculateBounds", &Mesh_RecalculateBounds));
    out.push_back(Bind("Mesh", "set_colors32", &Mesh_set_colors32));
    out.push_back(Bind("Mesh", "get_colors32", &Mesh_get_colors32));
    out.push_back(Bind("Mesh", "set_colors", &Mesh_set_colors));
    out.push_back(Bind("Mesh", "get_colors", &Mesh_get_colors));
    out.push_back(Bind("Mesh", "INTERNAL_set_bounds", &Mesh_INTERNAL_set_bounds));
    out.push_back(Bind("Mesh", "INTERNAL_get_bounds", &Mesh_INTERNAL_get_bounds));
    // The second UV set is called uv2 in scripts but has number 1 here; uv is number 0.
    out.push_back(Bind("Mesh", "set_uv2", &Mesh_set_uv<1>));
    out.push_back(Bind("Mesh", "get_uv2", &Mesh_get_uv<kChannelTexCoord1>));
    out.push_back(Bind("Mesh", "set_uv", &Mesh_set_uv<0>));
    out.push_back(Bind("Mesh", "get_uv", &Mesh_get_uv<kChannelTexCoord0>));
    out.push_back(Bind("Mesh", "set_tangents", &Mesh_set_tangents));
    out.push_back(Bind("Mesh", "get_tangents", &Mesh_get_tangents));
    out.push_back(Bind("Mesh", "set_normals", &Mesh_set_normals));
    out.push_back(Bind("Mesh", "get_normals", &Mesh_get_normals));
    out.push_back(Bind("Mesh", "set_vertices", &Mesh_set_vertices));
    out.push_back(Bind("Mesh", "get_vertices", &Mesh_get_vertices));
    out.push_back(Bind("Mesh", "Clear", &Mesh_Clear));

    out.push_back(Bind("MeshFilter", "set_sharedMesh", &MeshFilter_set_sharedMesh));
    out.push_back(Bind("MeshFilter", "get_sharedMesh", &MeshFilter_get_sharedMesh));
    out.push_back(Bind("MeshFilter", "get_mesh", &MeshFilter_get_mesh));

    out.push_back(Bind("Renderer", "get_bounds", &Renderer_get_bounds));
    out.push_back(Bind("Renderer", "get_materials", &Renderer_get_materials));
    out.push_back(Bind("Renderer", "set_sharedMaterial", &Renderer_set_sharedMaterial));
    out.push_back(Bind("Renderer", "get_sharedMaterial", &Renderer_get_sharedMaterial));
    // Deliberately the same function as set_sharedMaterial: assigning either property stores the
    // given reference without copying. The two differ only when read.
    out.push_back(Bind("Renderer", "set_material", &Renderer_set_sharedMaterial));
    out.push_back(Bind("Renderer", "get_material", &Renderer_get_material));
    out.push_back(Bind("Renderer", "set_enabled", &Renderer_set_enabled));
    out.push_back(Bind("Renderer", "get_enabled", &Renderer_get_enabled));

    out.push_back(Bind("SkinnedMeshRenderer", "set_sharedMesh", &SkinnedMeshRenderer_set_sharedMesh));
    out.push_back(Bind("SkinnedMeshRenderer", "get_sharedMesh", &SkinnedMeshRenderer_get_sharedMesh));
    out.push_back(Bind("SkinnedMeshRenderer", "set_bones", &SkinnedMeshRenderer_set_bones));

    out.push_back(Bind("GameObject", "CreatePrimitive", &GameObject_CreatePrimitive));
}

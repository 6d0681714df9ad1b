// Unloading of unused assets: a mark-and-sweep over the engine's objects.
//
// Everything reachable from the roots (scene game objects, objects with
// DontSave, asset bundles, the managers) through object references is marked,
// the references being found with the reference-remapping transfer. Then the
// managed runtime is asked which engine objects scripts still reference (a
// full collection; a wrapper that survives it is referenced), those are
// marked too, and everything left unmarked is deleted. Deleted objects of
// serialized files keep their instance IDs in the persistent manager, so a
// later reference loads them again from their file.
//
// Marks live in the 8-bit mark field of every object (bits 4 to 11 of the
// object's flag word; the hide flags are kept); they mean something only
// during one pass and are cleared at its start.
//
// Main thread only. The persistent manager's main lock and then the
// instance-ID map lock are held while objects are deleted, so the loading
// thread cannot resolve objects meanwhile.
#pragma once

#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class Object;

// Values of the mark field (in the flag word: 0x10, 0x20, 0x40, 0x80).
enum UnloadMarks
{
    kUnloadMarkReached = 1,           // reached, queued for traversal
    kUnloadMarkDone = 2,              // references followed, or a leaf
    kUnloadMarkScriptWithoutInstance = 4, // a script component whose managed instance is gone
    kUnloadMarkManagedReference = 8,  // referenced from managed code (statistics)
};

// Follows every reference (strong or not) of the objects it traverses and
// marks what they reach; it never loads anything and changes no reference.
class GarbageCollector : public GenerateIDFunctor
{
public:
    GarbageCollector() : m_Pending(kMemGarbageCollector), m_Current(nullptr) {}

    int32_t RemapInstanceID(int32_t instanceID, uint32_t metaFlags) override;

    // A leaf (IsReferenceLeaf) is done at once; anything else is marked
    // reached and queued.
    void MarkObject(Object& object);
    // Marks roots, then traverses the queue, last in first out. With
    // gameObjectsApart a scene game object root is done at once and its
    // components are marked, its Transform done without traversal (child
    // game objects are roots of their own).
    void MarkFrom(const std::vector<Object*>& roots, bool gameObjectsApart);

    Object* GetCurrent() const { return m_Current; }

private:
    dynamic_array<Object*> m_Pending;
    Object* m_Current;
};

// Frees the objects nothing needs any more; with managedReferences the
// objects managed code still references are kept too. Prints
// "\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now:
// %d. Operation took %f ms.\n", with more detail by debugUnloadMode.
void GarbageCollectSharedAssets(bool managedReferences);
// The class table and the overview of what stays loaded (console).
void DumpUnloadStatistics();

// debugUnloadMode of the player settings in manager-table slot 0 (0 without
// them): 0 prints only the summary, 1 adds the statistics, 2 every root,
// dependency and unloaded object.
int GetDebugUnloadMode();

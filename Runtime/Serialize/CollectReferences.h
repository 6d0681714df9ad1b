// Gathering the objects an object depends on through strong references.
#pragma once

#include "Runtime/Serialize/GenerateIDFunctor.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class Object;

// Follows strong references (kMetaStrongReference on the reference or an
// enclosing field) into ids, resolving (and loading) each referenced object
// and visiting the references of every object it has not seen before.
//
// The traversal keeps its own stack of pending reference lists instead of
// recursing, so chains of any length in the data cannot exhaust the thread's
// stack; objects are still resolved and visited in depth-first order, as a
// recursive walk would.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int32_t>* ids) : m_IDs(ids) {}

    // Always returns instanceID unchanged.
    int32_t RemapInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    typedef std::vector<std::pair<int32_t, uint32_t>> ReferenceList;

    // Resolves and inserts one reference; true when its object is new.
    Object* Visit(int32_t instanceID, uint32_t metaFlags);
    static void ListReferences(Object& object, ReferenceList& out);

    std::set<int32_t>* m_IDs;
};

// Adds object's instance ID and those of every object reachable from it
// through strong references. Main thread (objects may be loaded).
void CollectReferences(Object& object, std::set<int32_t>& ids);

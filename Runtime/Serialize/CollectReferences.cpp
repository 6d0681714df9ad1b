/*
 * Walks the graph of strong references by running each object's own RemapReferences with a
 * recorder that leaves every ID as it was. Visit decides whether a reference leads to an object
 * not yet in the set, and RemapInstanceID keeps the recorded lists on a stack. The ID set is both
 * the result and the visited mark, so cycles end.
 */
#include "Runtime/Serialize/CollectReferences.h"

#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"

namespace
{
// Records every reference of one object with the meta flags in force.
class ReferenceRecorder : public GenerateIDFunctor
{
public:
    explicit ReferenceRecorder(std::vector<std::pair<int32_t, uint32_t>>& out) : m_Out(out) {}
    int32_t RemapInstanceID(int32_t instanceID, uint32_t metaFlags) override
    {
        m_Out.emplace_back(instanceID, metaFlags);
        return instanceID;
    }

private:
    std::vector<std::pair<int32_t, uint32_t>>& m_Out;
};
} // namespace

void IDCollectorFunctor::ListReferences(Object& object, ReferenceList& out)
{
    ReferenceRecorder recorder(out);
    PPtrRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(&recorder);
    object.RemapReferences(transfer);
}

Object* IDCollectorFunctor::Visit(int32_t instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kMetaStrongReference) == 0)
        return nullptr;
    // Resolving comes before inserting, so an ID without an object never enters the set. With A ->
    // B -> A, the second A fails the insert and is not expanded again.
    Object* object = ResolveInstanceID(instanceID);
    if (object == nullptr)
        return nullptr;
    if (!m_IDs->insert(instanceID).second)
        return nullptr;
    return object;
}

int32_t IDCollectorFunctor::RemapInstanceID(int32_t instanceID, uint32_t metaFlags)
{
    Object* first = Visit(instanceID, metaFlags);
    if (first == nullptr)
        return instanceID;

    // Each frame is one object's references and the next one to visit.
    struct Frame
    {
        ReferenceList references;
        size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{{}, 0});
    ListReferences(*first, stack.back().references);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next == top.references.size())
        {
            stack.pop_back();
            continue;
        }
        // Taken by value: the push_back below may move the frames and leave top dangling.
        const std::pair<int32_t, uint32_t> reference = top.references[top.next++];
        if (Object* object = Visit(reference.first, reference.second))
        {
            stack.push_back(Frame{{}, 0});
            ListReferences(*object, stack.back().references);
        }
    }
    return instanceID;
}

void CollectReferences(Object& object, std::set<int32_t>& ids)
{
    IDCollectorFunctor collector(&ids);
    // The start object passes through Visit too, so if its ID is already in ids nothing is added.
    collector.RemapInstanceID(object.GetInstanceID(), kMetaStrongReference);
}

/*
 * Matches hints against an IDList from its current position and appends an entry when nothing
 * usable is found. The IDList_ functions wrap the plain ones: they turn a null state into a report
 * and otherwise forward its list. All lists draw on one counter, so an ID made for one list is not
 * made again for another.
 */
#include "Runtime/GUI/IDList.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
int s_NextControlID = 1;
GUINullStateReporter s_NullReporter = nullptr;

void ReportNullState(const char* message)
{
    if (s_NullReporter != nullptr)
        s_NullReporter(message);
    else
        RaiseNullExceptionMessage("%s", message);
}
} // namespace

void ResetIdx(IDList& list)
{
    list.idx = 0;
}

int CalculateNextFromHintList(IDList& list, int hint)
{
    // Starting at idx lets one hint occur several times: with two entries of hint 5, the first
    // call returns the first entry's ID and the second call the next one's.
    for (size_t i = list.idx; i < list.ids.size(); ++i)
    {
        if (list.ids[i].hint != hint)
            continue;
        list.idx = uint32_t(i + 1);
        if (list.ids[i].controlID != 0)
            return list.ids[i].controlID;
        break;
    }
    const int id = s_NextControlID++;
    list.ids.push_back(IDList::Entry{hint, id});
    // The position moves behind the new entry, so older entries that were passed over are not
    // found again until the list is rewound.
    list.idx = uint32_t(list.ids.size());
    return id;
}

void SkipToControlID(IDList& list, int id)
{
    for (size_t i = list.idx; i < list.ids.size(); ++i)
        if (list.ids[i].controlID == id)
        {
            // The position stays on the entry, not behind it, so asking for its hint next returns
            // this same ID.
            list.idx = uint32_t(i);
            return;
        }
}

int GetNextGUIControlID()
{
    return s_NextControlID;
}

MonoBehaviourGUIState& GetGlobalGUIState()
{
    static MonoBehaviourGUIState state;
    return state;
}

void IDList_ResetIdx(MonoBehaviourGUIState* state)
{
    if (state == nullptr)
        return ReportNullState("ResetIDx accessing GUI state from destroyed monobehaviour");
    ResetIdx(state->idList);
}

int IDList_CalculateNextFromHintList(MonoBehaviourGUIState* state, int hint)
{
    if (state == nullptr)
    {
        ReportNullState("CalculateNextFromHintList accessing GUI state from destroyed monobehaviour");
        // The counter starts at 1 and the lists treat 0 as no ID.
        return 0;
    }
    return CalculateNextFromHintList(state->idList, hint);
}

void IDList_SkipToControlID(MonoBehaviourGUIState* state, int id)
{
    if (state == nullptr)
        return ReportNullState("SkipToControlID accessing GUI state from destroyed monobehaviour");
    SkipToControlID(state->idList, id);
}

void SetGUINullStateReporter(GUINullStateReporter reporter)
{
    s_NullReporter = reporter;
}

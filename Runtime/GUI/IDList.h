// The control-ID lists of the immediate-mode GUI: every script component
// keeps one IDList (MonoBehaviourGUIState, Runtime/Mono/MonoBehaviour.h) and
// the in-game windows share the global one. A GUI pass rewinds its list and
// asks for one ID per control by a hint; asking the same hints in the same
// order hands out the same IDs every pass, and a new hint gets a fresh ID
// from the engine-wide counter, which starts at 1 and is never reset.
//
// Main thread only.
#pragma once

#include <cstdint>

struct IDList;
struct MonoBehaviourGUIState;

// index = 0.
void ResetIdx(IDList& list);
// The ID of the next entry with this hint from the current position on;
// an entry holding ID 0, or none, gets a new entry with a fresh ID.
int CalculateNextFromHintList(IDList& list, int hint);
// Moves the position to the first entry from the current one on whose ID is
// id; unchanged when there is none.
void SkipToControlID(IDList& list, int id);

// The next ID the counter hands out.
int GetNextGUIControlID();

// The global GUI state: the in-game windows' IDList. Its address is what the
// managed runtime writes into the global managed IDList.
MonoBehaviourGUIState& GetGlobalGUIState();

// The internal calls' side, given the native pointer of a managed IDList
// (null once its behaviour was destroyed): null raises the managed
// NullReferenceException with the call's text.
void IDList_ResetIdx(MonoBehaviourGUIState* state);
int IDList_CalculateNextFromHintList(MonoBehaviourGUIState* state, int hint);
void IDList_SkipToControlID(MonoBehaviourGUIState* state, int id);

// How a null list is reported; by default the managed exception. Tests
// install a recording one. Null restores the default.
typedef void (*GUINullStateReporter)(const char* message);
void SetGUINullStateReporter(GUINullStateReporter reporter);

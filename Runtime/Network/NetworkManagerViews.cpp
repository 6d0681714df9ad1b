// The network manager's side of the network views: the view lists, look-up
// by identifier, scene identifiers, scope indices, the state-sending pass
// and the state messages that arrive.
#include "Runtime/Network/NetworkManager.h"

#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

using namespace NetworkKit;

namespace
{
// GCC rejects an attribute placed after the parameter list of a function definition, so a separate
// declaration carries it. With it the compiler checks the arguments from the third on against the
// format in the second.
void EngineLog(int mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
void EngineLog(int mode, const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts longer text to 1023 characters and still ends it with a zero, so long
    // identifiers cannot overrun the buffer.
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    LogMessage(text, 0, "NetworkManager", 0, mode, 0, 0);
}

void Erase(std::vector<NetworkView*>& list, NetworkView* view)
{
    // Keeps the order of the remaining views and does nothing when the view is absent, so callers
    // need not check first.
    list.erase(std::remove(list.begin(), list.end(), view), list.end());
}

bool Contains(const std::vector<NetworkView*>& list, const NetworkView* view)
{
    return std::find(list.begin(), list.end(), view) != list.end();
}
} // namespace

void NetworkManager::AddToAllViews(NetworkView& view)
{
    // A repeated add is ignored, which keeps each view in the list once.
    if (!Contains(m_AllViews, &view))
        m_AllViews.push_back(&view);
}

void NetworkManager::RemoveFromAllViews(NetworkView& view) { Erase(m_AllViews, &view); }

void NetworkManager::AddToViewList(NetworkView& view, bool synchronised)
{
    // Leaving both lists first means a view is in at most one of them, so calling this again with
    // the other flag moves the view rather than duplicating it.
    RemoveFromViewLists(view);
    (synchronised ? m_SyncViews : m_NonSyncViews).push_back(&view);
}

void NetworkManager::RemoveFromViewLists(NetworkView& view)
{
    Erase(m_SyncViews, &view);
    Erase(m_NonSyncViews, &view);
}

NetworkView* NetworkManager::FindViewByID(const NetworkViewID& id)
{
    // Only the two synchronisation lists are searched, not m_AllViews, so a view that is in
    // neither of them is not found even though it is registered.
    for (const std::vector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews})
        for (NetworkView* view : *list)
            if (view->GetViewID() == id)
                return view;
    EngineLog(kLogModeError, "View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str());
    return nullptr;
}

uint32_t NetworkManager::NextSceneViewNumber() const
{
    uint32_t highest = 0;
    // All registered views count here, including those in neither synchronisation list. Indices 1,
    // 2 and 5 give 6, since gaps are not refilled; with no scene view the result is 1, so 0 is not
    // handed out.
    for (const NetworkView* view : m_AllViews)
        if (view->GetViewID().IsSceneID())
            highest = std::max(highest, view->GetViewID().GetIndex());
    return highest + 1;
}

// Works in two steps. Outside a running world the view gets a usable scene ID, either a new one or
// a replacement; then a scene view that came from a file is stamped with the current level prefix,
// whether or not the world runs.
void NetworkManager::SetupSceneViewID(NetworkView& view, bool loadedFromFile, bool worldRunning)
{
    if (!worldRunning)
    {
        const NetworkViewID id = view.GetViewID();
        if (id.IsNone())
        {
            if (m_DebugLevel > 0)
                EngineLog(kLogModeLog, "Allocating scene view ID to new object");
            view.SetViewID(NetworkViewID::Scene(NextSceneViewNumber(), 0));
        }
        else
        {
            // An existing ID is kept only if it is a scene ID with a nonzero index that no other
            // listed view has. The view itself is skipped in the comparison, or it would count as
            // its own duplicate.
            bool valid = id.IsSceneID() && id.GetIndex() != 0;
            for (const std::vector<NetworkView*>* list : {&m_SyncViews, &m_NonSyncViews})
                for (const NetworkView* other : *list)
                    if (other != &view && other->GetViewID() == id)
                        valid = false;
            if (!valid)
            {
                EngineLog(kLogModeLog, "Fixing invalid scene view ID %s", id.ToString().c_str());
                view.SetViewID(NetworkViewID::Scene(NextSceneViewNumber(), 0));
            }
        }
    }
    if (loadedFromFile && view.GetViewID().IsSceneID())
    {
        // The ID is read again because the step above may have just replaced it.
        NetworkViewID id = view.GetViewID();
        id.SetLevelPrefix(m_LevelPrefix);
        view.SetViewID(id);
    }
}

// Hands out the lowest free index, growing the table only when every slot is taken. With slots
// used, free, used it returns 1; with three used slots it appends a fourth and returns 3.
int NetworkManager::TakeScopeIndex()
{
    size_t index = 0;
    while (index < m_ScopeIndicesInUse.size() && m_ScopeIndicesInUse[index])
        ++index;
    if (index == m_ScopeIndicesInUse.size())
    {
        m_ScopeIndicesInUse.push_back(true);
        for (NetworkView* view : m_AllViews)
            view->MarkScope(int(index), true);
        return int(index);
    }
    m_ScopeIndicesInUse[index] = true;
    for (NetworkView* view : m_AllViews)
    {
        // A reused index can still carry the full-state mark of its previous holder in each view.
        // Clearing it keeps the new holder from being taken for one that already has the full
        // state.
        view->MarkFullStateSent(int(index), false);
        view->MarkScope(int(index), true);
    }
    return int(index);
}

SystemAddress NetworkManager::GetOwnExternalAddress() const
{
    return m_Peer->GetExternalID(UNASSIGNED_SYSTEM_ADDRESS);
}

void NetworkManager::SetPlayerReceiveGroups(int player, uint32_t groups)
{
    if (NetworkPlayerRecord* record = FindPlayerByID(player))
        record->receiveGroups = groups;
}

void NetworkManager::SendStatePass()
{
    // By instance ID: a script packing its state may destroy views.
    std::vector<int> views;
    // The list is copied before any script runs, because changing m_SyncViews while iterating over
    // it would invalidate the iterator.
    for (const NetworkView* view : m_SyncViews)
        views.push_back(view->GetInstanceID());
    const SystemAddress own = GetOwnExternalAddress();
    for (int id : views)
    {
        // The cast gives null when the ID no longer leads to a network view. The list check also
        // skips a view that still exists but left the synchronised list earlier in this pass.
        NetworkView* view = dynamic_cast<NetworkView*>(Object::IDToPointer(id));
        if (view == nullptr || !Contains(m_SyncViews, view))
            continue;
        // Group n is sent when bit n of the mask is set, so group 3 needs the bit with value 8.
        // Groups of 32 and above are rejected before the shift, which would otherwise run past a
        // 32-bit mask.
        if (view->GetGroup() >= 32 || ((m_SendGroups >> view->GetGroup()) & 1) == 0)
            continue;
        // The server pushes every view that reaches this point, while a client pushes only the
        // views it owns, and only to the server.
        if (m_Role == kServer)
            view->PushState(view->GetOwnerAddress(), true);
        else if (m_Role == kClient && view->GetOwnerAddress() == own)
            view->PushState(m_ServerAddress, false);
    }
}

void NetworkManager::HandleStateMessage(const SystemAddress& sender)
{
    Packet& packet = *m_CurrentPacket;
    const std::string senderText = sender.ToString();
    BitStream stream(packet.data, packet.length);
    uint8_t id = 0;
    // Stays -1 when the message carries no time prefix.
    double timestamp = -1.0;
    stream.ReadUInt8(id);
    // A timestamped message has a 64-bit time and the real message identifier after the first
    // byte, so id is read a second time. The time is in milliseconds: 2500 becomes 2.5 seconds.
    if (id == ID_TIMESTAMP)
    {
        uint64_t time = 0;
        if (!stream.ReadUInt64(time) || !stream.ReadUInt8(id))
        {
            EngineLog(kLogModeError, "Dropped a truncated state update from %s", senderText.c_str());
            return;
        }
        timestamp = double(time) / 1000.0;
    }
    NetworkViewID viewID;
    if (!viewID.Read(stream))
    {
        EngineLog(kLogModeError, "Dropped a state update from %s without a view ID", senderText.c_str());
        return;
    }
    const int senderNumber = GetPlayerIDByAddress(sender);
    NetworkView* view = FindViewByID(viewID);
    const std::string idText = viewID.ToString();
    if (view == nullptr)
    {
        NetLogError("Received state update for view id' %s' but the NetworkView doesn't exist", idText.c_str());
        return;
    }
    if (!IsReceivingGroupEnabled(sender, int(view->GetGroup())))
    {
        NetLogInfo("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                   idText.c_str(), int(view->GetGroup()));
        return;
    }
    const SystemAddress zero(0, 0);
    if (m_Role == kClient)
    {
        // A client takes state only for views whose owner address is zero.
        if (view->GetOwnerAddress() != zero)
        {
            NetLogError("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // With the proxy enabled, the server's messages arrive under the proxy's address, so that
        // is the sender to compare with.
        const bool fromServer = m_ProxyEnabled ? sender == m_ProxyAddress : sender == m_ServerAddress;
        if (!fromServer)
        {
            NetLogError("State update was received from someone else than the server. Packet was ignored. Sender "
                        "was %s",
                        senderText.c_str());
            return;
        }
    }
    else if (m_Role == kServer && view->GetOwnerAddress() != sender)
    {
        // Only the owner of a view may move it on the server.
        NetLogError("State update for view ID %s from %s, which does not own it, was ignored.", idText.c_str(),
                    senderText.c_str());
        return;
    }
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = senderNumber;
    info.viewID = viewID;
    // The stream now stands just behind the view ID, so ApplyState reads the state itself. The
    // header fields must therefore be consumed in exactly this order.
    view->ApplyState(stream, info, id);
}

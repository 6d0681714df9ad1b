/*
 * Packs the state of one observed component into network messages and unpacks it on the receiving
 * side. PushState sorts players into those that get changes and those that need a full state,
 * writes a header, lets PackObserved fill the message and passes it to SendState; ApplyState runs
 * the same PackObserved with a reading packer. m_SentState and m_ReceivedState are the baselines
 * for reliable updates and are replaced only after packing succeeded. Scripts can run inside
 * PackObserved and destroy the view, so both callers look it up again by instance ID before
 * touching members.
 */
#include "Runtime/Network/NetworkView.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Network/DeltaStatePacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Log.h"

#include "External/NetworkKit/BitStream.h"
#include "External/NetworkKit/RakPeerInterface.h"

#include <cmath>

using namespace NetworkKit;

namespace
{
// Tolerances handed to the packer with the float values. kPositionDelta also serves velocities and
// scale, kAnimationDelta the weight and time of animation states.
const float kPositionDelta = 0.00001f;
const float kRotationDelta = 0.0001f;
const float kAnimationDelta = 0.01f;

bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

void EngineLog(int mode, const std::string& text) { LogMessage(text.c_str(), 0, "NetworkView", 0, mode, 0, 0); }

// The registrar the scripting bridge calls for every method with the RPC
// attribute while it prepares a script class.
void RegisterScriptCallName(const char* methodName) { NetworkManager::RegisterScriptCall(methodName); }
} // namespace

NetworkView::NetworkView(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NetworkView::~NetworkView()
{
    if (NetworkManager* manager = GetManager())
    {
        manager->RemoveFromViewLists(*this);
        manager->RemoveFromAllViews(*this);
    }
}

void NetworkView::RegisterClass()
{
    EnsureBaseRegistered(Behaviour::kClassID);
    Object::RegisterClass(kClassID, Behaviour::kClassID, "NetworkView", sizeof(NetworkView), ProduceObject<NetworkView>,
                          false);
    SetRPCNameRegistrar(RegisterScriptCallName);
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

NetworkManager* NetworkView::GetManager() const
{
    // The manager is kept as an instance ID and looked up on each call, so a destroyed manager
    // yields null instead of a dangling pointer. ID 0 means none was joined.
    return m_ManagerID != 0 ? dynamic_cast<NetworkManager*>(Object::IDToPointer(m_ManagerID)) : nullptr;
}

void NetworkView::BindToManager(NetworkManager& manager)
{
    if (GetManager() == nullptr)
        m_ManagerID = manager.GetInstanceID();
}

NetworkManager* NetworkView::Join()
{
    // The first manager sticks: the global one is asked for only when the stored ID no longer
    // leads to a manager. With no global manager either, the ID goes back to 0.
    if (NetworkManager* manager = GetManager())
        return manager;
    NetworkManager* manager = GetNetworkManagerPtr();
    m_ManagerID = manager != nullptr ? manager->GetInstanceID() : 0;
    return manager;
}

void NetworkView::AfterLoad(int mode)
{
    Behaviour::AfterLoad(mode);
    NetworkManager* manager = Join();
    if (manager == nullptr)
        return;
    manager->AddToAllViews(*this);
    GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
        manager->SetupSceneViewID(*this, (mode & 1) != 0, IsWorldRunning());
}

void NetworkView::Reset()
{
    Behaviour::Reset();
    // Tests the stored ID, not the resolved object, so a reference to a component that cannot be
    // found is still kept.
    if (m_Observed.GetInstanceID() == 0)
        if (GameObject* go = GetGameObjectPtr())
            m_Observed = PPtr<Component>(go->GetTransformPtr());
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = Join();
    if (manager == nullptr)
        return;
    // Records which list the view enters at this moment. SetStateSynchronization only stores the
    // mode and does not itself move the view between lists.
    m_InSyncList = m_StateSynchronization != 0;
    manager->AddToViewList(*this, m_InSyncList);
}

void NetworkView::RemoveFromManager()
{
    if (NetworkManager* manager = GetManager())
        manager->RemoveFromViewLists(*this);
}

void NetworkView::ClearConnectionState()
{
    // With these flags gone, the next PushState treats its players as new and sends them a full
    // state. Scope flags are kept.
    m_InitialSent.clear();
    m_OwnerAddress = SystemAddress(0, 0);
}

void NetworkView::MarkScope(int scopeIndex, bool inScope)
{
    if (scopeIndex < 0)
        return;
    NetworkManager* manager = GetManager();
    const std::string id = m_ViewID.ToString();
    if (size_t(scopeIndex) < m_InScope.size())
    {
        m_InScope[size_t(scopeIndex)] = inScope;
        if (manager != nullptr)
            manager->NetLogInfo("Scope index %d is now %s scope for %s", scopeIndex, inScope ? "in" : "out of",
                                id.c_str());
        return;
    }
    // New slots start in scope, so indices skipped over count as in scope until marked otherwise.
    // With one slot present, MarkScope(3, false) grows the list to four: 1 and 2 become true, 3
    // false.
    m_InScope.resize(size_t(scopeIndex) + 1, true);
    m_InScope[size_t(scopeIndex)] = inScope;
    if (manager != nullptr)
        manager->NetLogInfo("New scope index %d is now %s scope for %s", scopeIndex, inScope ? "in" : "out of",
                            id.c_str());
}

void NetworkView::MarkFullStateSent(int scopeIndex, bool value)
{
    if (scopeIndex < 0)
        return;
    if (size_t(scopeIndex) < m_InitialSent.size())
    {
        m_InitialSent[size_t(scopeIndex)] = value;
        if (NetworkManager* manager = GetManager())
            manager->NetLogInfo("Initial state being sent to index %d", scopeIndex);
        return;
    }
    // Gaps are filled with false, the opposite of MarkScope: a player nobody marked has yet to get
    // a full state.
    m_InitialSent.resize(size_t(scopeIndex) + 1, false);
    if (value)
        m_InitialSent[size_t(scopeIndex)] = true;
}

void NetworkView::AssignViewID(const NetworkViewID& id)
{
    NetworkManager* manager = Join();
    if (manager == nullptr)
    {
        m_ViewID = id;
        return;
    }
    manager->NetLogTrace("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(),
                         id.ToString().c_str());
    // The owner address depends on who is asking. An identifier of this peer gets its own external
    // address; the server looks up other owners in its player table; a client stores the zero
    // address for them.
    const int owner = manager->GetViewIDAllocator().OwnerOf(id);
    if (owner == manager->GetOwnNumber())
        m_OwnerAddress = manager->GetOwnExternalAddress();
    else if (manager->GetRole() == NetworkManager::kServer)
        m_OwnerAddress = manager->GetPlayerAddress(owner);
    else
        m_OwnerAddress = SystemAddress(0, 0);
    const size_t scopes = manager->GetScopeIndicesInUse().size();
    if (m_InScope.size() < scopes)
        m_InScope.resize(scopes, true);
    m_ViewID = id;
}

void NetworkView::BuildMessageHeader(BitStream& message, int id)
{
    NetworkManager& manager = *GetManager();
    message.Reset();
    // A client behind the proxy puts the proxy marker ahead of everything else. The rest is the
    // same in both cases: timestamp marker, time, message id, view identifier, then the state that
    // the packer appends.
    if (manager.GetRole() == NetworkManager::kClient && manager.IsProxyEnabled())
        message.WriteUInt8(ID_PROXY_TO_SERVER);
    message.WriteUInt8(ID_TIMESTAMP);
    message.WriteUInt64(GetTimeMS());
    message.WriteUInt8(uint8_t(id));
    m_ViewID.Write(message);
}

void NetworkView::SendState(const std::vector<int>& players, BitStream& message, int reliability, bool initial)
{
    NetworkManager& manager = *GetManager();
    RakPeerInterface& peer = manager.GetPeer();
    for (int number : players)
    {
        // The numbers were collected before packing, and a script may have changed the player
        // table since, so each is looked up again and missing ones are passed over.
        const NetworkPlayerRecord* record = manager.FindPlayerByID(number);
        if (record == nullptr)
            continue;
        // The relay message puts the player's address before the finished message and goes to the
        // proxy instead of the player.
        if (record->viaProxy)
        {
            BitStream relay;
            relay.WriteUInt8(ID_PROXY_RELAY);
            record->address.Write(relay);
            relay.WriteStream(message);
            if (!peer.Send(relay, HIGH_PRIORITY, reliability, 0, manager.GetProxyAddress(), false))
                manager.NetLogError(initial ? "Failed to send relayed initial update"
                                            : "Failed to send relayed state update");
            manager.NetLogTrace(initial ? "Sending initial state relay message through proxy, destination is %s"
                                        : "Sending state update relay message through proxy, destination is %s",
                                record->address.ToString().c_str());
        }
        else if (!peer.Send(message, HIGH_PRIORITY, reliability, 0, record->address, false))
            manager.NetLogError(initial ? "Failed to send initial update" : "Failed to send state update");
    }
}

void NetworkView::PushState(const SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = GetManager();
    if (manager == nullptr)
        return;
    const bool isClient = manager->GetRole() == NetworkManager::kClient;
    // The table is copied: a script packing its state may change it.
    const std::vector<NetworkPlayerRecord> players = manager->GetPlayers();
    std::vector<int> changes;
    std::vector<int> full;
    for (const NetworkPlayerRecord& player : players)
    {
        // With players A, B and C and target B, broadcast selects A and C; without it only B is
        // selected. The sending group must also be enabled for the player.
        bool qualifies = (broadcast ? player.address != target : player.address == target) &&
                         manager->IsSendingGroupEnabled(player.address, int(m_Group));
        // On a client the target and group tests do not count; scope still does.
        if (isClient)
            qualifies = true;
        if (!qualifies || player.scopeIndex < 0)
            continue;
        const size_t scope = size_t(player.scopeIndex);
        if (scope >= m_InScope.size())
            m_InScope.resize(scope + 1, true);
        if (!m_InScope[scope])
            continue;
        if (scope < m_InitialSent.size() && m_InitialSent[scope])
            changes.push_back(player.number);
        else
        {
            full.push_back(player.number);
            MarkFullStateSent(player.scopeIndex, true);
        }
    }

    const NetworkMessageInfo info{-1.0, -1, m_ViewID};
    const int selfID = GetInstanceID();
    const std::string idText = m_ViewID.ToString();
    const char* broadcastText = broadcast ? "on" : "off";
    BitStream message;
    // Changes go out before full states. In reliable mode they are packed against m_SentState, the
    // state these players were last sent; the full state below replaces it, and changes packed
    // after that would be measured from a state they never received.
    if (!changes.empty())
    {
        const bool reliable = m_StateSynchronization == 1;
        std::vector<uint8_t> newState;
        BuildMessageHeader(message, ID_STATE_UPDATE);
        // Outside reliable mode the packer gets no buffer for the new state, so newState stays
        // empty and the swap after sending empties m_SentState.
        DeltaStatePacker packer(message, reliable ? &newState : nullptr, m_SentState.data(), m_SentState.size(),
                                false);
        const bool packed = PackObserved(packer, info);
        // A script may have destroyed this view while it packed.
        if (Object::IDToPointer(selfID) != this)
            return;
        // When nothing changed, no message goes out and m_SentState stays the last state sent.
        // Replacing it anyway would let the baselines of sender and receiver drift apart.
        if (packed && packer.HasChanged())
        {
            SendState(changes, message, reliable ? RELIABLE_ORDERED : UNRELIABLE_SEQUENCED, false);
            manager->NetLogTrace("Sending generic state update, broadcast %s, view ID '%s'\n", broadcastText,
                                 idText.c_str());
            m_SentState.swap(newState);
        }
    }
    if (!full.empty())
    {
        const bool reliable = m_StateSynchronization == 1;
        std::vector<uint8_t> newState;
        BuildMessageHeader(message, ID_STATE_INITIAL);
        DeltaStatePacker packer(message, reliable ? &newState : nullptr, nullptr, 0, false);
        const bool packed = PackObserved(packer, info);
        if (Object::IDToPointer(selfID) != this)
            return;
        if (packed)
        {
            // Reliable in every mode: these players are already marked as having the full state,
            // so the next pass sends them only changes.
            SendState(full, message, RELIABLE_ORDERED, true);
            manager->NetLogTrace("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcastText,
                                 idText.c_str());
            m_SentState.swap(newState);
        }
    }
}

void NetworkView::ApplyState(BitStream& stream, const NetworkMessageInfo& info, int id)
{
    NetworkManager* manager = GetManager();
    if (manager == nullptr)
        return;
    const std::string idText = m_ViewID.ToString();
    const bool initial = id == ID_STATE_INITIAL;
    // A reliable update is relative to an earlier state and means nothing before a full one has
    // arrived. The unreliable modes carry plain values, so they are let through.
    if (!initial && !m_InitialReceived && m_StateSynchronization == 1)
    {
        manager->NetLogError("Received state update for view ID %s but no initial state has ever been sent. "
                             "Ignoring message.\n",
                             idText.c_str());
        return;
    }
    // A full state starts from nothing. The view changes only when the
    // values were taken: a refused message leaves it as it was.
    const bool reliable = m_StateSynchronization == 1;
    std::vector<uint8_t> newState;
    const std::vector<uint8_t> none;
    // Bound by reference, so m_ReceivedState must stay untouched while the packer reads from it;
    // the new state is gathered in newState and swapped in at the end.
    const std::vector<uint8_t>& previous = initial ? none : m_ReceivedState;
    if (reliable)
        newState.reserve(previous.size());
    DeltaStatePacker packer(stream, reliable ? &newState : nullptr, previous.data(), previous.size(), true);
    const int selfID = GetInstanceID();
    const bool applied = PackObserved(packer, info);
    // The lookup comes first because a script may have destroyed the view while unpacking. On a
    // refusal the baseline and m_InitialReceived keep their values.
    if (Object::IDToPointer(selfID) != this || !applied)
        return;
    if (initial)
        m_InitialReceived = true;
    manager->NetLogTrace("Received state update for view ID %s\n", idText.c_str());
    m_ReceivedState.swap(newState);
}

// One routine serves both directions, so the order of the Pack calls is the message layout. Sender
// and receiver must observe the same kind of component and pack in the same order.
bool NetworkView::PackObserved(DeltaStatePacker& packer, const NetworkMessageInfo& info)
{
    NetworkManager& manager = *GetManager();
    const bool reading = packer.IsReading();
    Component* observed = m_Observed.Resolve();
    if (observed == nullptr)
    {
        if (reading)
            EngineLog(kLogModeLog, "Receiving state for an object whose network view exists but the observed object "
                                   "no longer exists");
        return false;
    }
    auto dropped = [&](const char* why) {
        EngineLog(kLogModeError, std::string("Dropped a state update for view ID ") + m_ViewID.ToString() + ": " + why);
        return false;
    };

    if (Rigidbody* body = dynamic_cast<Rigidbody*>(observed))
    {
        Vector3f position = reading ? Vector3f() : body->GetPosition();
        Quaternionf rotation = reading ? Quaternionf() : body->GetRotation();
        Vector3f velocity = reading ? Vector3f() : body->GetVelocity();
        Vector3f angular = reading ? Vector3f() : body->GetAngularVelocity();
        packer.Pack(position, kPositionDelta);
        packer.Pack(rotation, kRotationDelta);
        packer.Pack(velocity, kPositionDelta);
        packer.Pack(angular, kPositionDelta);
        if (!reading)
            return true;
        if (!packer.IsOk())
            return dropped("the message is truncated");
        // All values are tested before the first setter runs, so a bad angular velocity cannot
        // leave the body half updated.
        if (!IsFinite(position) || !IsFinite(rotation) || !IsFinite(velocity) || !IsFinite(angular))
            return dropped("it carries a value that is not finite");
        body->SetPosition(position);
        body->SetRotation(rotation);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(angular);
        return true;
    }
    if (Transform* transform = dynamic_cast<Transform*>(observed))
    {
        Vector3f position = reading ? Vector3f() : transform->GetLocalPosition();
        Quaternionf rotation = reading ? Quaternionf() : transform->GetLocalRotation();
        Vector3f scale = reading ? Vector3f() : transform->GetLocalScale();
        packer.Pack(position, kPositionDelta);
        packer.Pack(rotation, kRotationDelta);
        packer.Pack(scale, kPositionDelta);
        if (!reading)
            return true;
        if (!packer.IsOk())
            return dropped("the message is truncated");
        if (!IsFinite(position) || !IsFinite(rotation) || !IsFinite(scale))
            return dropped("it carries a value that is not finite");
        transform->SetLocalTRS(position, rotation, scale);
        return true;
    }
    if (Animation* animation = dynamic_cast<Animation*>(observed))
    {
        animation->EnsureStatesBuilt();
        struct StateValues
        {
            bool enabled;
            float weight;
            float time;
        };
        std::vector<StateValues> values;
        // No count is packed, so both ends need the same states in the same order. Three states
        // give nine values, three per state.
        const int count = animation->GetStateCount();
        for (int i = 0; i < count; ++i)
        {
            AnimationState* state = animation->GetStateAtIndex(i);
            // A missing state is still packed, as disabled with zero weight and time, which keeps
            // the entries after it in place.
            StateValues v{false, 0.0f, 0.0f};
            if (!reading && state != nullptr)
                v = {state->IsEnabled(), state->GetWeight(), float(state->GetTime())};
            packer.Pack(v.enabled);
            packer.Pack(v.weight, kAnimationDelta);
            packer.Pack(v.time, kAnimationDelta);
            values.push_back(v);
        }
        if (!reading)
            return true;
        if (!packer.IsOk())
            return dropped("the message is truncated");
        // Applied in a second pass, so a truncated message changes no state.
        for (int i = 0; i < count; ++i)
            if (AnimationState* state = animation->GetStateAtIndex(i))
            {
                state->SetEnabled(values[size_t(i)].enabled);
                state->SetWeight(values[size_t(i)].weight);
                state->SetTime(values[size_t(i)].time);
            }
        return true;
    }
    if (MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(observed))
        return SerializeScript(*script, packer, info);

    if (reading)
        EngineLog(kLogModeError, "Network View synchronization error. Received packet but the observed class is not "
                                 "supported as a synchronization type");
    else
        manager.NetLogError("Network View synchronization of  %s is not supported. Pack the state manually from a "
                            "script.",
                            observed->GetClassName());
    return false;
}

bool NetworkView::SerializeScript(MonoBehaviour& script, DeltaStatePacker& packer, const NetworkMessageInfo& info)
{
    GameObject* go = script.GetGameObjectPtr();
    MonoObject* instance = script.GetInstance();
    MonoManager* monoManager = GetMonoManagerIfExists();
    if (go == nullptr || !go->IsActive() || instance == nullptr || monoManager == nullptr)
        return false;
    MonoMethod* method = script.GetMethod(kScriptSerializeNetworkView);
    MonoClass* bitStreamClass = monoManager->GetCommonClasses().bitStream;
    // A script without the method counts as packed with no values. For a full state, PushState
    // then still sends the message, with nothing added by the script.
    if (method == nullptr || bitStreamClass == nullptr)
        return true;

    // The script's BitStream refers to the packer for this call only.
    MonoObject* scriptStream = mono_object_new(mono_domain_get(), bitStreamClass);
    MonoClassField* pointerField = mono_class_get_field_from_name(bitStreamClass, "m_Ptr");
    void* pointer = &packer;
    if (pointerField != nullptr)
        mono_field_set_value(scriptStream, pointerField, &pointer);
    NetworkMessageInfo scriptInfo = info;
    void* arguments[2] = {scriptStream, &scriptInfo};
    // Read before the call, since the script may destroy itself while it runs and the log still
    // needs its ID.
    const int scriptID = script.GetInstanceID();
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, arguments, &exception);
    // The packer is a local of the caller, so the pointer is cleared in case the script keeps its
    // BitStream. An exception comes back through the out parameter instead of unwinding, so this
    // runs then as well.
    pointer = nullptr;
    if (pointerField != nullptr)
        mono_field_set_value(scriptStream, pointerField, &pointer);
    if (exception != nullptr)
        LogManagedException(exception, scriptID);
    return true;
}

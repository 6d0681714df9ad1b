// NetworkView: the component that puts a game object on the network. It
// names the object by its NetworkViewID, observes one component whose state
// it synchronises (a Rigidbody, a Transform, an Animation, or a script that
// packs its own state in "OnSerializeNetworkView"), and records per player
// scope index whether the player is in its scope and has had a full state.
//
// Synchronisation: m_StateSynchronization 0 is off, 1 reliable and
// delta-compressed against the last state exchanged, any other value
// unreliable (plain values every pass). The network manager sends the state
// of every synchronised view at its send rate (PushState) and hands state
// messages to the view they name (ApplyState).
//
// A view belongs to the network manager it joined first (the manager of
// entry 15 at that time); every operation of the view goes to that manager.
// The view also hosts the handler of every script remote procedure call
// (OnCallArrived) and the delivery of calls to the scripts of its game
// object; NetworkCalls.cpp holds them.
//
// ClassID 148, base Behaviour. Main thread only.
#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Serialize/PPtr.h"

#include "External/NetworkKit/NetworkTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NetworkKit
{
class BitStream;
struct RPCParameters;
} // namespace NetworkKit
class DeltaStatePacker;
class NetworkManager;
class MonoBehaviour;
typedef struct _MonoMethod MonoMethod;

// What a script receives about a call or a state message: the time it was
// sent in seconds (-1 when none, or when packing for sending), the sender's
// player number (-1 when packing for sending) and the view. The managed
// NetworkMessageInfo has this layout.
struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int32_t sender = -1;
    NetworkViewID viewID;
};
static_assert(sizeof(NetworkMessageInfo) == 24, "the managed NetworkMessageInfo is 24 bytes");
static_assert(offsetof(NetworkMessageInfo, sender) == 8 && offsetof(NetworkMessageInfo, viewID) == 12,
              "the managed NetworkMessageInfo's field offsets");

class NetworkView : public Behaviour
{
public:
    enum
    {
        kClassID = 148
    };
    static const char* GetTypeString() { return "NetworkView"; }

    NetworkView(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkView() override;
    int GetClassID() const override { return kClassID; }
    // Registers the class and installs the receiver of the names of script
    // methods with the RPC attribute.
    static void RegisterClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    // Joins the manager's list of all views; with an active game object the
    // scene identifier is checked and, for data read from a file (mode bit
    // 1), its prefix becomes the manager's level prefix.
    void AfterLoad(int mode) override;
    // Observes the game object's Transform when nothing is observed.
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Sends the state to the players that qualify: with broadcast every
    // player but target, else target (a client sends to its server only).
    void PushState(const NetworkKit::SystemAddress& target, bool broadcast);
    // Unpacks a state message (id 127 or 128) into the observed component.
    void ApplyState(NetworkKit::BitStream& stream, const NetworkMessageInfo& info, int id);
    void MarkScope(int scopeIndex, bool inScope);
    void MarkFullStateSent(int scopeIndex, bool value);
    // Gives the view an identifier that a network instantiation handed out,
    // with the owner that follows from it.
    void AssignViewID(const NetworkViewID& id);
    // Forgets which players had a full state and who owns the view (the
    // peer was shut down).
    void ClearConnectionState();

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& id) { m_ViewID = id; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }
    PPtr<Component> GetObserved() const { return m_Observed; }
    void SetObserved(Component* observed) { m_Observed = PPtr<Component>(observed); }
    unsigned GetGroup() const { return m_Group; }
    void SetGroup(unsigned group) { m_Group = group < 32 ? group : 0; }
    const NetworkKit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const NetworkKit::SystemAddress& address) { m_OwnerAddress = address; }
    bool HasInitialState() const { return m_InitialReceived; }
    const std::vector<bool>& GetInitialSent() const { return m_InitialSent; }
    const std::vector<bool>& GetInScope() const { return m_InScope; }
    // The manager this view joined (null before it joined one, or after
    // that manager went away).
    NetworkManager* GetManager() const;

    // The handler the peer runs for every script remote procedure call
    // (userData is the manager).
    static void OnCallArrived(NetworkKit::RPCParameters* parameters);
    // timestamp: the caller's time in local milliseconds, null for none.
    static void OnCallArrived(NetworkManager& manager, const uint8_t* bits, size_t bitCount,
                              const NetworkKit::SystemAddress& caller, const uint64_t* timestamp, const char* name);
    // Makes the view join manager (when it has joined none yet).
    void BindToManager(NetworkManager& manager);

private:
    NetworkManager* Join();
    // Packs (or, reading, unpacks into temporaries and applies) the observed
    // component; false when nothing could be packed or the values were
    // refused.
    bool PackObserved(DeltaStatePacker& packer, const NetworkMessageInfo& info);
    bool SerializeScript(MonoBehaviour& script, DeltaStatePacker& packer, const NetworkMessageInfo& info);
    void SendState(const std::vector<int>& players, NetworkKit::BitStream& message, int reliability, bool initial);
    void BuildMessageHeader(NetworkKit::BitStream& message, int id);

    // Serialized.
    int m_StateSynchronization = 1;
    PPtr<Component> m_Observed;
    NetworkViewID m_ViewID;

    NetworkKit::SystemAddress m_OwnerAddress{0, 0};
    unsigned m_Group = 0;
    std::vector<uint8_t> m_SentState;
    std::vector<uint8_t> m_ReceivedState;
    std::vector<bool> m_InitialSent;
    std::vector<bool> m_InScope;
    bool m_InitialReceived = false;
    int m_ManagerID = 0;
    // In the synchronised list (true) or the other list (false) while added.
    bool m_InSyncList = false;
};

template <class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
}

// Finds the script methods of a game object for a call by name and invokes
// the first that takes the call (NetworkCalls.cpp).
void DeliverCallToScripts(GameObject& go, const char* name, NetworkKit::BitStream& stream,
                          const NetworkKit::SystemAddress& caller, const NetworkViewID& viewID,
                          const uint64_t* timestamp, NetworkView& view);
// Decodes one argument per declared parameter from stream (a packer
// without previous state) and invokes method on the script; false when a
// type is not understood, a read failed or the method threw.
// The message info names the caller by its player number in manager's table.
bool DecodeArgumentsAndCall(NetworkManager& manager, MonoBehaviour& script, MonoMethod* method,
                            NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& caller,
                            const NetworkViewID& viewID, const uint64_t* timestamp);

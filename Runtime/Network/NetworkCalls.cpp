// Remote procedure calls: the handler of every script call, the relay and
// buffer of a server, the delivery of a call to the scripts of the view's
// game object with its arguments decoded by the method's declared parameter
// types, and the internal procedures that instantiate and destroy objects
// over the network.
//
// Parameter stream of a script call: the view's identifier (compact form),
// 3 mode bits (low two the target: 0 the server, 1 everybody but the caller,
// 2 everybody, 3 one player; value 4 buffers the call on the server), in mode
// 3 a relay flag and, when it is set, the int32 target player; then the
// arguments in declaration order, packed without previous state.
//
// Every call comes from outside: every read is checked, every length is
// checked against the bits that remain before anything is allocated, and a
// call that does not decode is logged and dropped.
#include "Runtime/Network/NetworkManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Network/DeltaStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/Log.h"

#include "External/NetworkKit/BitStream.h"
#include "External/NetworkKit/RakPeerInterface.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace NetworkKit;

namespace
{
// Compared with component class IDs to pick a game object's script components, both when a call is
// delivered and after an instantiation.
const int kScriptClassID = 114;
// Longest byte array a call may carry.
const int32_t kMaxByteArrayLength = 64 * 1024;
// Most identifiers one instantiation may hand out.
const int32_t kMaxInstantiateIDs = 4096;
// Identifiers up to this storage size are kept on the stack.
const size_t kStackIDBytes = 2000;
// A compact identifier takes at least this many bits.
const size_t kMinViewIDBits = 16;

void EngineLog(int mode, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a fixed buffer, so a message longer than 2047 characters is cut, not overrun. The
// mode, such as kLogModeError, is passed through to LogMessage.
void EngineLog(int mode, const char* format, ...)
{
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    LogMessage(text, 0, "NetworkManager", 0, mode, 0, 0);
}

// Milliseconds to seconds: 1500 gives 1.5. A call without a timestamp gives -1, which a script can
// tell from a real time.
double Seconds(const uint64_t* timestamp) { return timestamp != nullptr ? double(*timestamp) / 1000.0 : -1.0; }

// IgnoreBits moves relative to the current read position, so the reset comes first to make the
// position absolute. Delivery uses this to decode the same arguments again for another script.
void SkipTo(BitStream& stream, size_t position)
{
    stream.ResetReadPointer();
    stream.IgnoreBits(position);
}

// The game objects of a hierarchy, depth first: the object, then each
// child's subtree in child order.
void CollectHierarchy(GameObject& go, std::vector<int>& out)
{
    // Instance IDs are collected, not pointers, because the callers run script code while they
    // walk the list, and that code may destroy any of these objects.
    out.push_back(go.GetInstanceID());
    Transform* transform = go.GetTransformPtr();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            if (GameObject* childGO = child->GetGameObjectPtr())
                CollectHierarchy(*childGO, out);
}

// Gives null when the object is gone or the ID belongs to something other than a game object, so
// callers must test the result.
GameObject* ResolveGameObject(int id) { return dynamic_cast<GameObject*>(Object::IDToPointer(id)); }

// The managed record handed to a script, in the layout of the native one.
struct ArgumentSlot
{
    // One slot holds one by-value argument of whatever type. The size is that of
    // NetworkMessageInfo, so a value type added to the decoder must not be larger than that.
    alignas(8) uint8_t bytes[sizeof(NetworkMessageInfo)];
};

// Managed objects made for the arguments stay reachable until the call is
// over.
class PinnedObjects
{
public:
    // Frees the handles when the owner leaves scope. In DecodeArgumentsAndCall that is after the
    // invoke, on the early returns as well as on success.
    ~PinnedObjects()
    {
        for (uint32_t handle : m_Handles)
            mono_gchandle_free(handle);
    }
    // Returns its argument, so that a creation call can be wrapped in it. Null passes through
    // without a handle.
    MonoObject* Pin(MonoObject* object)
    {
        // The false asks for a strong handle instead of a pinned one: it keeps the object from
        // being collected, without fixing its address.
        if (object != nullptr)
            m_Handles.push_back(mono_gchandle_new(object, false));
        return object;
    }

private:
    std::vector<uint32_t> m_Handles;
};
} // namespace

// Decodes one argument per declared parameter, and invokes the method only when all of them
// decoded. True means the method ran without an exception; false covers a missing instance,
// arguments that do not match and a thrown exception. It does not look at the RPC attribute, which
// DeliverCallToScripts checks before calling.
bool DecodeArgumentsAndCall(NetworkManager& manager, MonoBehaviour& script, MonoMethod* method, BitStream& stream,
                            const SystemAddress& caller, const NetworkViewID& viewID, const uint64_t* timestamp)
{
    MonoManager* monoManager = GetMonoManagerIfExists();
    MonoObject* instance = script.GetInstance();
    if (monoManager == nullptr || instance == nullptr || method == nullptr)
        return false;
    const CommonScriptingClasses& classes = monoManager->GetCommonClasses();

    std::vector<MonoType*> types;
    void* iterator = nullptr;
    MonoMethodSignature* signature = mono_method_signature(method);
    // The iterator starts null and mono advances it, returning null after the last parameter. The
    // types therefore come in declaration order, the order in which the arguments travel.
    while (MonoType* type = mono_signature_get_params(signature, &iterator))
        types.push_back(type);

    // Both vectors get their full size here and must not grow later: the argument array holds raw
    // addresses into the slots, and a reallocation would leave them dangling.
    std::vector<ArgumentSlot> slots(types.size());
    std::vector<void*> arguments(types.size(), nullptr);
    PinnedObjects pinned;
    // The packer reads from the same stream as the direct reads below, so both advance one
    // position and can be mixed freely.
    DeltaStatePacker packer(stream, nullptr, nullptr, 0, true);
    bool known = true;
    // Stops at the first parameter that fails, since the position of everything behind it in the
    // stream is then unknown.
    for (size_t i = 0; i < types.size() && known && packer.IsOk(); ++i)
    {
        void* slot = slots[i].bytes;
        // mono_runtime_invoke takes the address of the data for a value type but the object itself
        // for a reference type. The slot address is therefore the default, and the string and
        // array cases replace it.
        arguments[i] = slot;
        MonoClass* klass = mono_class_from_mono_type(types[i]);
        switch (mono_type_get_type(types[i]))
        {
        case MONO_TYPE_BOOLEAN:
        {
            bool value = false;
            packer.Pack(value);
            *static_cast<MonoBoolean*>(slot) = value ? 1 : 0;
            break;
        }
        case MONO_TYPE_I4:
        {
            int32_t value = 0;
            packer.Pack(value);
            std::memcpy(slot, &value, sizeof(value));
            break;
        }
        case MONO_TYPE_R4:
        {
            float value = 0.0f;
            packer.Pack(value, 0.0f);
            std::memcpy(slot, &value, sizeof(value));
            break;
        }
        case MONO_TYPE_STRING:
        {
            std::string text;
            if (!stream.ReadCompressedString(text))
            {
                known = false;
                break;
            }
            arguments[i] = pinned.Pin(reinterpret_cast<MonoObject*>(MonoStringNew(text)));
            break;
        }
        case MONO_TYPE_SZARRAY:
        {
            // Byte arrays are the only arrays accepted. Any other element type is treated as a
            // mismatch with the declaration.
            if (mono_class_get_element_class(klass) != mono_get_byte_class())
            {
                known = false;
                break;
            }
            int32_t length = 0;
            packer.Pack(length);
            // The sign is tested before the cast, because a negative length would turn into a huge
            // size_t. The last test ties the allocation to data that really arrived: a length of
            // 100 needs 800 unread bits. A length of exactly 65536 still passes the limit.
            if (!packer.IsOk() || length < 0 || length > kMaxByteArrayLength ||
                size_t(length) * 8 > stream.GetNumberOfUnreadBits())
            {
                known = false;
                break;
            }
            MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), uintptr_t(length));
            // The array gets its handle before it is filled, so that it stays reachable while the
            // later arguments, which may allocate too, are decoded.
            pinned.Pin(reinterpret_cast<MonoObject*>(array));
            // An empty array has no first element to take the address of, so nothing is read.
            // Otherwise the bits are known to be there from the length check above.
            if (length > 0)
                stream.ReadBytes(mono_array_addr_with_size(array, 1, 0), size_t(length));
            arguments[i] = array;
            break;
        }
        case MONO_TYPE_VALUETYPE:
            // Value types are recognised by comparing the class with the engine's own classes. The
            // null test keeps an unresolved parameter class from matching a common class that is
            // itself null. Any other struct ends in the mismatch branch.
            if (klass != nullptr && klass == classes.networkPlayer)
            {
                int32_t player = 0;
                packer.Pack(player);
                std::memcpy(slot, &player, sizeof(player));
            }
            else if (klass != nullptr && klass == classes.networkViewID)
            {
                NetworkViewID id;
                packer.Pack(id);
                // The bytes are copied as they are, so the native type must keep the same layout
                // as its managed counterpart. The same goes for the vector, the quaternion and the
                // message info.
                std::memcpy(slot, &id, sizeof(id));
            }
            else if (klass != nullptr && klass == classes.vector3)
            {
                Vector3f value;
                packer.Pack(value, 0.0f);
                std::memcpy(slot, &value, sizeof(value));
            }
            else if (klass != nullptr && klass == classes.quaternion)
            {
                Quaternionf value;
                packer.Pack(value, 0.0f);
                std::memcpy(slot, &value, sizeof(value));
            }
            else if (klass != nullptr && klass == classes.networkMessageInfo)
            {
                // Nothing travels for it: it describes the call.
                NetworkMessageInfo info;
                // Filled from how the call arrived: the time in seconds or -1, the player number
                // found for the sender's address, and the view the call was addressed to.
                info.timestamp = Seconds(timestamp);
                info.sender = manager.GetPlayerIDByAddress(caller);
                info.viewID = viewID;
                std::memcpy(slot, &info, sizeof(info));
            }
            else
                known = false;
            break;
        default:
            known = false;
            break;
        }
    }
    // Nothing has been invoked yet, so a refused call has no partial effect on the script. Bits
    // left over after the last parameter do not count as a mismatch.
    if (!known || !packer.IsOk())
    {
        EngineLog(kLogModeError,
                  "Failed to invoke arriving RPC method because the parameters didn't match the function "
                  "declaration. '%s' of '%s'.",
                  mono_method_get_name(method), script.GetScriptClassName().c_str());
        return false;
    }

    // Taken before the invoke, because the script object may no longer exist when its ID is needed
    // for the exception log and the lookup below.
    const int scriptID = script.GetInstanceID();
    MonoObject* exception = nullptr;
    // A managed exception comes back through the last argument instead of unwinding through native
    // code. A method without parameters gets a null argument array.
    MonoObject* result = mono_runtime_invoke(method, instance, arguments.empty() ? nullptr : arguments.data(),
                                             &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, scriptID);
        return false;
    }
    // The call may have destroyed the script.
    MonoBehaviour* alive = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(scriptID));
    // A returned object may be a coroutine's enumerator, so it is offered to the script to run.
    // This needs a script that survived its own call, hence the fresh lookup.
    if (result != nullptr && alive != nullptr && alive->IsInstanceAlive())
        alive->TryCreateAndRunCoroutine(method, result);
    return true;
}

// Tries the scripts in component order and stops at the first one whose method runs to its end, so
// one call runs successfully on at most one script. A script whose arguments do not decode, or
// whose method throws, is passed over and the next script with that method is tried.
void DeliverCallToScripts(GameObject& go, const char* name, BitStream& stream, const SystemAddress& caller,
                          const NetworkViewID& viewID, const uint64_t* timestamp, NetworkView& view)
{
    NetworkManager* manager = view.GetManager();
    if (manager == nullptr)
        return;
    // The position just behind the call header, where the arguments begin. Each attempt returns to
    // it.
    const size_t start = stream.GetReadOffset();
    // Copied because the final message may be logged after a script has destroyed the game object.
    const std::string objectName = go.GetName();
    // The component list may change while scripts run, so the IDs are gathered first and each one
    // is resolved again just before its use.
    std::vector<int> scripts;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (go.GetComponentClassIDAtIndex(i) == kScriptClassID)
            if (Component* component = go.GetComponentAtIndex(i))
                scripts.push_back(component->GetInstanceID());

    MonoManager* monoManager = GetMonoManagerIfExists();
    MonoClass* rpc = monoManager != nullptr ? monoManager->GetCommonClasses().rpc : nullptr;
    bool found = false;
    for (int id : scripts)
    {
        MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(id));
        if (script == nullptr)
            continue;
        MonoMethod* method = script->FindMethod(name);
        // A method without the attribute ends the delivery for all scripts, not just this one.
        // When the attribute class is not available, no method can be shown to carry it, so the
        // call is refused as well.
        if (method != nullptr && (rpc == nullptr || !MethodHasAttribute(method, rpc)))
        {
            EngineLog(kLogModeError,
                      "RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need to "
                      "add the RPC attribute in front of the function declaration",
                      name, script->GetScriptClassName().c_str());
            return;
        }
        if (method == nullptr)
        {
            // Without an instance, it cannot be told whether the method is really absent, so
            // delivery stops here with its own message. A loaded script that merely lacks the
            // method is skipped.
            if (script->GetInstance() == nullptr)
            {
                EngineLog(kLogModeError, "RPC call failed because the script couldn't be loaded. The function was '%s'.",
                          name);
                return;
            }
            continue;
        }
        // An earlier script may have consumed some or all of the arguments, so the stream goes
        // back to their start before each decode.
        SkipTo(stream, start);
        if (DecodeArgumentsAndCall(*manager, *script, method, stream, caller, viewID, timestamp))
            return;
        // The method exists but did not run to its end. This only suppresses the "does not exist"
        // message below, which would be misleading.
        found = true;
    }
    if (!found)
        EngineLog(kLogModeError, "RPC call failed because the function '%s' does not exist in any script attached to'%s'",
                  name, objectName.c_str());
}

// Unpacks the peer's parameters for the overload below. The manager comes from the user data
// registered with the call, and the timestamp pointer is null when the sender gave none. It points
// into the parameters, so it is valid only during this call.
void NetworkView::OnCallArrived(RPCParameters* parameters)
{
    NetworkManager& manager = *static_cast<NetworkManager*>(parameters->userData);
    OnCallArrived(manager, parameters->input, parameters->numberOfBitsOfData, parameters->sender,
                  parameters->hasTimestamp ? &parameters->remoteTimestamp : nullptr, parameters->functionName);
}

// Reads the header, then either forwards the call to a single player or handles it here: find the
// view, check its group, relay, and deliver to the scripts. The relay comes before the delivery,
// so the other players are sent the call even if a local script then fails.
void NetworkView::OnCallArrived(NetworkManager& manager, const uint8_t* bits, size_t bitCount,
                                const SystemAddress& caller, const uint64_t* timestamp, const char* name)
{
    BitStream stream;
    stream.SetDataBits(bits, bitCount);
    const std::string callerText = caller.ToString();
    NetworkViewID id;
    uint32_t mode = 0;
    // The mode combines target and buffer flag: 6 is 2 + 4, everybody and buffered, while 1 is
    // everybody but the caller, not buffered.
    if (!id.Read(stream) || !stream.ReadBits(mode, 3))
    {
        manager.NetLogError("Dropped the RPC '%s' from %s: its header is truncated", name, callerText.c_str());
        return;
    }
    manager.NetLogTrace("Received RPC '%s'- mode %d - sender %s", name, int(mode & 3), callerText.c_str());

    if ((mode & 3) == 3)
    {
        bool relay = false;
        if (!stream.Read(relay))
        {
            manager.NetLogError("Dropped the RPC '%s' from %s: its header is truncated", name, callerText.c_str());
            return;
        }
        // This branch ends before the view lookup, so a call can be passed on to its target even
        // if the view does not exist on this system.
        if (relay)
        {
            int32_t target = 0;
            if (!stream.ReadInt32(target))
            {
                manager.NetLogError("Dropped the RPC '%s' from %s: its header is truncated", name, callerText.c_str());
                return;
            }
            // Passed on to its one target with the relay flag clear; it does
            // not run here.
            BitStream forward;
            // The header is rebuilt and not copied, because the relay flag changes and the target
            // number is dropped. With the flag clear, the receiver goes on to the arguments and
            // runs the call itself.
            id.Write(forward);
            forward.WriteBits(mode, 3);
            forward.Write(false);
            BitStream rest;
            stream.ReadStream(rest, stream.GetNumberOfUnreadBits());
            forward.WriteStream(rest);
            manager.SendCallToPlayer(name, forward, target);
            return;
        }
    }

    NetworkView* view = manager.FindViewByID(id);
    if (view == nullptr)
    {
        manager.NetLogError("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name,
                            id.ToString().c_str());
        return;
    }
    // Checked before the relay, so a call from a sender whose group is disabled here is neither
    // run nor relayed nor buffered.
    if (!manager.IsReceivingGroupEnabled(caller, int(view->GetGroup())))
    {
        manager.NetLogInfo("RPC %s is ignored since the group of the network view is disabled.", name);
        return;
    }
    // Remembered so that the view can be looked up again after the relay, instead of relying on a
    // pointer taken before it.
    const int viewInstanceID = view->GetInstanceID();
    manager.RelayCall(name, int(mode), id, view->GetGroup(), timestamp, caller, stream);
    view = dynamic_cast<NetworkView*>(Object::IDToPointer(viewInstanceID));
    if (view == nullptr)
        return;
    // The header has been read by now, so the stream stands at the first argument, which is where
    // the delivery takes its starting point.
    if (GameObject* go = view->GetGameObjectPtr())
        DeliverCallToScripts(*go, name, stream, caller, id, timestamp, *view);
}

// Wraps a complete RPC frame in a relay message: the relay identifier, the final destination, then
// the frame. The message itself goes to the proxy's address, so the destination has to travel
// inside it. Returns whether the peer accepted the send; logging a failure is left to the caller.
bool NetworkManager::SendCallThroughProxy(const char* name, const BitStream& stream, const SystemAddress& destination,
                                          const uint64_t* timestamp)
{
    BitStream frame;
    WriteRPCFrame(frame, name, stream, timestamp);
    BitStream relay;
    relay.WriteUInt8(ID_PROXY_RELAY);
    destination.Write(relay);
    relay.WriteStream(frame);
    return m_Peer->Send(relay, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ProxyAddress, false);
}

// Acts on a server only; in any other role it just traces. The mode bits work independently: 6
// broadcasts and buffers, 4 buffers without a broadcast, 1 and 2 only broadcast, and 0 and 3 do
// neither.
void NetworkManager::RelayCall(const char* name, int mode, const NetworkViewID& viewID, unsigned group,
                               const uint64_t* timestamp, const SystemAddress& caller, const BitStream& stream)
{
    NetLogTrace("Relay RPC - name: %s - mode %d - sender %s", name, mode, caller.ToString().c_str());
    if (m_Role != kServer)
        return;
    const int target = mode & 3;
    if (target == 1 || target == 2)
        BroadcastCall(name, stream, caller, timestamp, group);
    // The buffer keeps the caller's player number instead of its address, because removal selects
    // calls by player number.
    if ((mode & 4) != 0)
        AddBufferedCall(name, GetPlayerIDByAddress(caller), viewID, group, stream);
}

// Sends to every player except the excluded address, those that are leaving and those whose
// sending group is disabled. A failed send is logged and the loop goes on, so one bad connection
// does not keep the call from the rest.
void NetworkManager::BroadcastCall(const char* name, const BitStream& stream, const SystemAddress& excluded,
                                   const uint64_t* timestamp, unsigned group)
{
    // The table is copied: sending does not change it, but stay safe.
    const std::vector<NetworkPlayerRecord> players = m_Players;
    for (const NetworkPlayerRecord& player : players)
    {
        if (player.address == excluded || player.leaving || !IsSendingGroupEnabled(player.address, int(group)))
            continue;
        if (player.viaProxy)
        {
            if (!SendCallThroughProxy(name, stream, player.address, timestamp))
                NetLogError("Couldn't send RPC function '%s' through proxy\n", name);
        }
        else if (!m_Peer->RPC(name, stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, player.address, false, timestamp))
            NetLogError("Couldn't send RPC function '%s'\n", name);
    }
}

// Looks the player up by number and sends directly or through the proxy, depending on how that
// player is connected. A number that matches no player is logged and the call is dropped.
void NetworkManager::SendCallToPlayer(const char* name, const BitStream& stream, int player)
{
    const NetworkPlayerRecord* record = FindPlayerByID(player);
    if (record == nullptr)
    {
        NetLogError("Couldn't relay RPC call '%s' because the player %d is not connected", name, player);
        return;
    }
    // No timestamp is handed in, so a call forwarded to one player carries the time at which this
    // system forwards it.
    const uint64_t now = GetTimeMS();
    bool sent = false;
    if (record->viaProxy)
    {
        NetLogTrace("Server sending proxied relay specific target RPC '%s' to %s", name,
                    record->address.ToString().c_str());
        sent = SendCallThroughProxy(name, stream, record->address, &now);
    }
    else
        sent = m_Peer->RPC(name, stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, record->address, false, &now);
    if (!sent)
        NetLogError("Couldn't relay RPC call '%s'", name);
}

// Appends to the end, so the buffer keeps the order of arrival. Repeated calls are kept as
// separate entries.
void NetworkManager::AddBufferedCall(const char* name, int player, const NetworkViewID& viewID, unsigned group,
                                     const BitStream& stream)
{
    BufferedCall call;
    call.name = name;
    call.viewID = viewID;
    call.player = player;
    call.group = group;
    // The bits are copied into the entry's own stream, because the caller's stream is gone long
    // before the entry is sent.
    call.stream.WriteStream(stream);
    m_RPCBuffer.push_back(std::move(call));
    NetLogInfo("Added RPC '%s' to buffer.", name);
}

// Replays the buffer to one player, oldest call first. Instantiations are buffered through
// RelayCall too, so they go out ahead of later calls on the views they create. All calls carry the
// same timestamp, the time of the replay, not that of their arrival. A failed send is logged and
// the rest still go out.
void NetworkManager::SendBufferedCalls(const NetworkPlayerRecord& record)
{
    const uint64_t now = GetTimeMS();
    for (const BufferedCall& call : m_RPCBuffer)
    {
        if (record.viaProxy)
        {
            if (!SendCallThroughProxy(call.name.c_str(), call.stream, record.address, &now))
                EngineLog(kLogModeError, "Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RPC(call.name.c_str(), call.stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, record.address, false,
                              &now))
            EngineLog(kLogModeError, "Couldn't send buffered RPCs to client");
    }
}

// On a client this only sends the request to the server. Otherwise it removes the entries that
// pass all three filters: the group's bit in the mask, the view, and the player. A none identifier
// matches every view and -1 matches every player.
void NetworkManager::RemoveBufferedCalls(int player, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_Role == kClient)
    {
        BitStream message;
        message.WriteUInt8(ID_REMOVE_BUFFERED_RPCS);
        message.WriteInt32(player);
        viewID.Write(message);
        message.WriteUInt32(groupMask);
        if (m_Peer->Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_ServerAddress, false))
            NetLogInfo("Sent remove RPCs player command to server");
        else
            NetLogError("Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    // The index advances only when an entry is kept. Erasing entry 0 of A, B, C moves B to index
    // 0, and stepping on would skip it.
    for (size_t i = 0; i < m_RPCBuffer.size();)
    {
        const BufferedCall& call = m_RPCBuffer[i];
        // Bit n of the mask stands for group n, so a mask of 5 selects groups 0 and 2. The test
        // against 32 must come first, since shifting a 32-bit value by 32 or more is undefined.
        const bool groupMatches = call.group < 32 && ((groupMask >> call.group) & 1) != 0;
        const bool idMatches = viewID.IsNone() || viewID == call.viewID;
        const bool playerMatches = player == -1 || player == call.player;
        if (!groupMatches || !idMatches || !playerMatches)
        {
            ++i;
            continue;
        }
        // Logged before the erase, because the reference points into the vector and is no longer
        // valid afterwards.
        NetLogInfo("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", call.name.c_str(),
                   call.viewID.ToString().c_str(), call.player, int(call.group));
        m_RPCBuffer.erase(m_RPCBuffer.begin() + long(i));
        ++removed;
    }
    NetLogInfo("%d RPC function were removed with RemoveRPC", removed);
}

// The server's side of the request a client sends from RemoveBufferedCalls; the fields are read in
// the order they were written there.
void NetworkManager::HandleRemoveBufferedCallsMessage()
{
    Packet& packet = *m_CurrentPacket;
    const SystemAddress sender = packet.systemAddress;
    const std::string senderText = sender.ToString();
    if (m_Role != kServer)
    {
        EngineLog(kLogModeError, "Dropped a request to remove buffered RPCs from %s: this system is not a server",
                  senderText.c_str());
        return;
    }
    BitStream stream(packet.data, packet.length);
    uint8_t id = 0;
    stream.ReadUInt8(id);
    if (id == ID_TIMESTAMP)
        stream.IgnoreBits(8 * kTimestampHeaderBytes);
    // Read to reach the fields behind it. The number used for the removal comes from the sender's
    // address.
    int32_t player = 0;
    NetworkViewID viewID;
    uint32_t mask = 0;
    if (!stream.ReadInt32(player) || !viewID.Read(stream) || !stream.ReadUInt32(mask))
    {
        EngineLog(kLogModeError, "Dropped a truncated request to remove buffered RPCs from %s", senderText.c_str());
        return;
    }
    const int senderNumber = GetPlayerIDByAddress(sender);
    // An unknown sender must stop here: its number, -1, would mean every player to
    // RemoveBufferedCalls and would remove the calls of all of them.
    if (senderNumber == -1)
    {
        EngineLog(kLogModeError, "Dropped a request to remove buffered RPCs from %s, which is not a connected player",
                  senderText.c_str());
        return;
    }
    // A client removes its own calls only, whichever player it names.
    RemoveBufferedCalls(senderNumber, viewID, mask);
}

// Spawns the object here first, then relays the unchanged message. The group is read ahead of the
// rest so that a disabled group is refused before anything is decoded or created.
void NetworkManager::RPCNetworkInstantiate(RPCParameters* parameters)
{
    NetworkManager& manager = *static_cast<NetworkManager*>(parameters->userData);
    const SystemAddress caller = parameters->sender;
    const uint64_t* timestamp = parameters->hasTimestamp ? &parameters->remoteTimestamp : nullptr;
    BitStream stream;
    stream.SetDataBits(parameters->input, parameters->numberOfBitsOfData);
    int32_t group = 0;
    if (!stream.ReadInt32(group))
    {
        manager.NetLogError("Dropped a network instantiation from %s without a group", caller.ToString().c_str());
        return;
    }
    if (!manager.IsReceivingGroupEnabled(caller, group))
    {
        manager.NetLogInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // SpawnFromMessage decodes the whole message, the group included, so it has to start from the
    // first bit.
    stream.ResetReadPointer();
    // False means that the message itself was refused, and it goes no further. A message that is
    // valid but could not produce an object here returns true and is still relayed.
    if (!manager.SpawnFromMessage(stream, caller, timestamp))
        return;
    stream.ResetReadPointer();
    // Mode 6 sends it to the other players and buffers it for those who join later. The buffered
    // entry has the none identifier as its view, so a removal that names a particular view leaves
    // it in place; it goes by player and group.
    manager.RelayCall("__RPCNetworkInstantiate", 6, NetworkViewID(), unsigned(group), timestamp, caller, stream);
}

// Works in fixed stages: decode and check everything, find the prefab, clone it, hand out the view
// identifiers, awake the clones, and then notify their scripts. Nothing is created until every
// check on the message has passed.
bool NetworkManager::SpawnFromMessage(BitStream& stream, const SystemAddress& caller, const uint64_t* timestamp)
{
    const std::string callerText = caller.ToString();
    DeltaStatePacker packer(stream, nullptr, nullptr, 0, true);
    int32_t group = 0;
    AssetGUID guid;
    uint8_t componentIndex = 0;
    Vector3f position;
    Quaternionf rotation;
    int32_t count = 0;
    // Only moves past the field; the caller has already checked the group.
    packer.Pack(group);
    // The words of the asset identifier travel as signed integers, and the cast back to unsigned
    // keeps their bits.
    for (uint32_t& word : guid.data)
    {
        int32_t value = 0;
        packer.Pack(value);
        word = uint32_t(value);
    }
    packer.Pack(componentIndex);
    packer.Pack(position, 0.0f);
    packer.Pack(rotation, 0.0f);
    packer.Pack(count);
    // One test covers all the reads so far, since a failed one leaves the packer not OK. The count
    // is checked before it sizes anything: 100 identifiers need at least 1600 unread bits.
    if (!packer.IsOk() || count < 0 || count > kMaxInstantiateIDs ||
        size_t(count) * kMinViewIDBits > stream.GetNumberOfUnreadBits())
    {
        NetLogError("Dropped a malformed network instantiation from %s", callerText.c_str());
        return false;
    }

    // The identifiers, on the stack while they are few.
    NetworkViewID stackIDs[kStackIDBytes / sizeof(NetworkViewID)];
    std::unique_ptr<NetworkViewID[]> heapIDs;
    NetworkViewID* ids = stackIDs;
    // The estimate is 12 bytes for each identifier plus 15. 165 of them give 1995 and stay on the
    // stack; 166 give 2007 and go to the heap.
    if (size_t(count) * 12 + 15 >= kStackIDBytes)
    {
        heapIDs.reset(new NetworkViewID[size_t(count)]);
        ids = heapIDs.get();
    }
    for (int32_t i = 0; i < count; ++i)
        packer.Pack(ids[i]);
    // The count check assumed the shortest identifiers. Longer ones can still run past the end of
    // the stream, which shows only here.
    if (!packer.IsOk())
    {
        NetLogError("Dropped a malformed network instantiation from %s", callerText.c_str());
        return false;
    }
    // A NaN or an infinity decodes without an error but would spoil the transform of the new
    // object and everything computed from it.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
        !std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
        !std::isfinite(rotation.w))
    {
        NetLogError("Dropped a network instantiation from %s with a position or rotation that is not finite",
                    callerText.c_str());
        return false;
    }
    if (m_Role == kServer)
    {
        // A player instantiates only with identifiers of its own batches.
        const int callerNumber = GetPlayerIDByAddress(caller);
        for (int32_t i = 0; i < count; ++i)
            if (callerNumber == -1 || m_ViewIDAllocator.OwnerOf(ids[i]) != callerNumber)
            {
                NetLogError("Refused a network instantiation from %s: view ID %s is not one of its own",
                            callerText.c_str(), ids[i].ToString().c_str());
                return false;
            }
    }

    auto found = m_AssetToPrefab.find(guid);
    // Returns true although nothing was created: the message was well formed, and the other
    // players may have the asset that this system lacks.
    if (found == m_AssetToPrefab.end())
    {
        NetLogError("Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                    "project");
        return true;
    }
    GameObject* prefab = found->second.Resolve();
    if (prefab == nullptr)
    {
        NetLogError("Network.Instantiate sent component but found asset is not a prefab.");
        return true;
    }
    Object* source = prefab;
    // 255 means that the game object itself was instantiated. Any other value is the index of the
    // component that was, and the clone is then a component as well.
    if (componentIndex != 255)
    {
        Component* component =
            componentIndex < prefab->GetComponentCount() ? prefab->GetComponentAtIndex(componentIndex) : nullptr;
        if (component == nullptr)
        {
            NetLogError("Network.Instantiate component index is out of bounds.");
            return true;
        }
        source = component;
    }

    TempRemapTable table;
    Object* clone = CloneAndPlace(*source, position, rotation, table);
    // The clone has the type of the source, so for a component the new game object is reached
    // through it.
    GameObject* instance = dynamic_cast<GameObject*>(clone);
    if (instance == nullptr)
        if (Component* component = dynamic_cast<Component*>(clone))
            instance = component->GetGameObjectPtr();
    if (instance == nullptr)
    {
        // The clones already exist, so they are still awakened even though there is no game object
        // to assign identifiers to.
        AwakeClonedObjects(table);
        return true;
    }

    std::vector<int> hierarchy;
    // The depth-first order matters: identifiers are handed out in the order in which views are
    // met, so the sender must have listed them in the same order.
    CollectHierarchy(*instance, hierarchy);
    int remaining = count;
    int next = 0;
    for (int goID : hierarchy)
    {
        GameObject* go = ResolveGameObject(goID);
        if (go == nullptr)
            continue;
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            if (go->GetComponentClassIDAtIndex(i) != NetworkView::kClassID)
                continue;
            NetworkView* view = dynamic_cast<NetworkView*>(go->GetComponentAtIndex(i));
            if (view == nullptr)
                continue;
            // Done for every view, including one for which no identifier is left.
            view->BindToManager(*this);
            // Counts the identifiers still to hand out. With 2 identifiers and 3 views it goes 2,
            // 1, 0, then -1 and stays there; with 3 identifiers and 2 views it ends at 1. Either
            // mismatch is logged below, and the object is kept.
            if (remaining > 0)
            {
                view->AssignViewID(ids[next++]);
                --remaining;
            }
            else
                remaining = -1;
        }
    }
    if (remaining != 0)
        NetLogError("Network.Instantiate received non-matching number of view id's as contained in prefab");

    // Comes after the identifiers are assigned, so that code run on awake already finds the views
    // bound and numbered.
    AwakeClonedObjects(table);

    const NetworkViewID none;
    // The hierarchy is resolved again by ID, because awaking the clones, or a script notified
    // earlier in this loop, may have destroyed some of the objects.
    for (int goID : hierarchy)
    {
        GameObject* go = ResolveGameObject(goID);
        if (go == nullptr)
            continue;
        std::vector<int> scripts;
        for (int i = 0; i < go->GetComponentCount(); ++i)
            if (go->GetComponentClassIDAtIndex(i) == kScriptClassID)
                if (Component* component = go->GetComponentAtIndex(i))
                    scripts.push_back(component->GetInstanceID());
        for (int scriptID : scripts)
        {
            MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(scriptID));
            if (script == nullptr)
                continue;
            if (script->GetInstance() == nullptr)
            {
                // Looked up once more for its name, since a script called earlier in this loop may
                // have destroyed the game object.
                GameObject* owner = ResolveGameObject(goID);
                NetLogError("Network instantiated object, %s, has a missing script component attached",
                            owner != nullptr ? owner->GetName() : "");
                continue;
            }
            if (MonoMethod* method = script->GetMethod(kScriptNetworkInstantiate))
            {
                // The notification carries no arguments. A method without parameters, or with just
                // a NetworkMessageInfo, decodes from an empty stream, because that type is filled
                // in locally.
                BitStream empty;
                DecodeArgumentsAndCall(*this, *script, method, empty, caller, none, timestamp);
            }
        }
    }
    return true;
}

// Destroys the game object of the named view here and, on a server, passes the destruction on to
// the other players. Only the server checks ownership: against the view's owner address while the
// view exists, and against the identifier's batch when it does not.
void NetworkManager::RPCNetworkDestroy(RPCParameters* parameters)
{
    NetworkManager& manager = *static_cast<NetworkManager*>(parameters->userData);
    const SystemAddress caller = parameters->sender;
    BitStream stream;
    stream.SetDataBits(parameters->input, parameters->numberOfBitsOfData);
    NetworkViewID id;
    if (!id.Read(stream))
    {
        manager.NetLogError("Dropped a network destruction from %s without a view ID", caller.ToString().c_str());
        return;
    }
    const std::string idText = id.ToString();
    manager.NetLogTrace("Network destroying view ID '%s'", idText.c_str());
    NetworkView* view = manager.FindViewByID(id);
    if (view == nullptr)
    {
        manager.NetLogError("Couldn't perform remote Network.Destroy because the network view '%s' could not be "
                            "located.",
                            idText.c_str());
        if (manager.m_Role != kServer)
            return;
        // The others may still hold the view, so the server passes the
        // destruction on (group 0), but only for an identifier of the
        // caller's own batches: without the view, its batch names the owner.
        const int callerNumber = manager.GetPlayerIDByAddress(caller);
        if (callerNumber == -1 || manager.m_ViewIDAllocator.OwnerOf(id) != callerNumber)
        {
            manager.NetLogError("Refused to pass on a Network.Destroy of view '%s' from %s, which does not own it",
                                idText.c_str(), caller.ToString().c_str());
            return;
        }
        // The identifier has been read, so the stream is rewound to pass the message on from its
        // beginning.
        stream.ResetReadPointer();
        manager.BroadcastCall("__RPCNetworkDestroy", stream, caller, nullptr, 0);
        return;
    }
    if (manager.m_Role == kServer && view->GetOwnerAddress() != caller)
    {
        manager.NetLogError("Refused a remote Network.Destroy of view '%s' from %s, which does not own it",
                            idText.c_str(), caller.ToString().c_str());
        return;
    }
    // Read before the destruction, because the view goes away with its game object and the group
    // is still needed for the broadcast.
    const unsigned group = view->GetGroup();
    if (GameObject* go = view->GetGameObjectPtr())
    {
        if (IsWorldRunning())
            DestroyObjectImmediate(go);
        else
            EngineLog(kLogModeError, "Destroy of '%s' refused: the world is not running", go->GetName());
    }
    // Does not depend on the local result: the other players are told even when the view had no
    // game object or the world was not running here.
    if (manager.m_Role == kServer)
    {
        stream.ResetReadPointer();
        manager.BroadcastCall("__RPCNetworkDestroy", stream, caller, nullptr, group);
    }
}

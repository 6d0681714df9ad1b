/*
 * Defines the engine's messages as static objects, whose constructors link them into the engine's
 * list, and drives the shared handler through numbering, table building and cleanup.
 * InitializeEngineMessages must run before classes register, because a callback for an unnumbered
 * message is dropped. BuildEngineMessageTables must run after they register, because it consumes
 * the registrations.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"

#include "Runtime/BaseClasses/BaseObject.h"

#include <vector>

namespace EngineMessages
{
// The numbers are the option bits and the parameter type: 0 for none, a ClassID, or a
// MessageParameterType code from 100000 up.
MessageIdentifier kOnTriggerEnter("OnTriggerEnter", 1, 56);
MessageIdentifier kOnTriggerExit("OnTriggerExit", 1, 56);
MessageIdentifier kOnTriggerStay("OnTriggerStay", 1, 56);
MessageIdentifier kOnCollisionEnter("OnCollisionEnter", 1, 100004);
MessageIdentifier kOnCollisionExit("OnCollisionExit", 1, 100004);
MessageIdentifier kOnCollisionStay("OnCollisionStay", 1, 100004);
MessageIdentifier kOnJointBreak("OnJointBreak", 1, 100002);
MessageIdentifier kOnTransformChanged("OnTransformChanged", 0, 100000);
MessageIdentifier kOnParticleCollision("OnParticleCollision", 1, 1);
MessageIdentifier kOnDidModifyMeshValidity("OnDidModifyMeshValidity", 0, 0);
MessageIdentifier kOnDidModifyMeshDelete("OnDidModifyMeshDelete", 0, 0);
MessageIdentifier kOnDidModifyMeshBounds("OnDidModifyMeshBounds", 0, 0);
MessageIdentifier kOnDidModifyMesh("OnDidModifyMesh", 0, 0);
MessageIdentifier kOnLayersChanged("OnLayersChanged", 0, 0);
// Option 2 is kNotification, so this identifier keeps messageID -1 and callbacks registered for it
// are ignored.
MessageIdentifier kOnDestroyedComponent("OnDestroyedComponent", 2, 0);
MessageIdentifier kOnDidAddComponent("OnDidAddComponent", 0, 2);
MessageIdentifier kOnBecameVisible("OnBecameVisible", 1, 0);
MessageIdentifier kOnBecameInvisible("OnBecameInvisible", 1, 0);
// 5 combines kSendToScripts (1) and kDontSendToDisabled (4).
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", 5, 0);
MessageIdentifier kOnPreCull("OnPreCull", 5, 0);
MessageIdentifier kOnPostRender("OnPostRender", 5, 0);
MessageIdentifier kOnPreRender("OnPreRender", 5, 0);
MessageIdentifier kOnControllerColliderHit("OnControllerColliderHit", 1, 100003);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", 0, 0);
MessageIdentifier kShiftLightmapIndex("ShiftLightmapIndex", 1, 100000);
// The parameter code is that of an int; the last argument names the type on the script side.
MessageIdentifier kOnServerInitialized("OnServerInitialized", 1, 100000, "NetworkPlayer");
MessageIdentifier kOnPlayerConnected("OnPlayerConnected", 1, 100000, "NetworkPlayer");
MessageIdentifier kOnConnectedToServer("OnConnectedToServer", 1, 0);
MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", 1, 100000, "NetworkPlayer");
MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", 1, 100000, "NetworkDisconnection");
MessageIdentifier kOnFailedToConnect("OnFailedToConnect", 1, 100000, "NetworkConnectionError");
MessageIdentifier kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", 1, 100000, "NetworkConnectionError");
MessageIdentifier kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", 1, 100000, "NetworkDisconnection");
MessageIdentifier kOnMasterServerEvent("OnMasterServerEvent", 1, 100000, "MasterServerEvent");
MessageIdentifier kOnLevelWasLoaded("OnLevelWasLoaded", 1, 100000);
MessageIdentifier kOnApplicationPause("OnApplicationPause", 1, 100001);
MessageIdentifier kOnApplicationFocus("OnApplicationFocus", 1, 100001);
MessageIdentifier kOnApplicationQuit("OnApplicationQuit", 1, 0);
MessageIdentifier kOnTerrainChanged("OnTerrainChanged", 1, 100000, "TerrainChangedFlags");
MessageIdentifier kSetLightmapIndex("SetLightmapIndex", 1, 100000);
} // namespace EngineMessages

void InitializeEngineMessages()
{
    GetEngineMessageHandler().InitializeMessageIdentifiers(GetEngineMessageIdentifiers());
}

void CleanupEngineMessages()
{
    GetEngineMessageHandler().Cleanup();
}

void BuildEngineMessageTables()
{
    std::vector<int> concrete;
    Object::ListDerivedClassIDs(0, concrete, true);
    // Taking the last ID as the largest relies on the list being in ascending order. A largest ID
    // of 114 gives 115 table rows, 0 to 114; an empty list gives -1 and so a table of no classes.
    const int largest = concrete.empty() ? -1 : concrete.back();
    GetEngineMessageHandler().Initialize(largest + 1);
}

// Changing which components a game object has, and destroying objects.
//
// AddComponent adds a class together with the components it requires (the
// requirement table below, built once on first use) and refuses, with a
// message in error, what cannot be added. CanRemoveComponent refuses removal
// of what others depend on. The destroy operations tell the whole hierarchy
// (being destroyed, deactivation, WillDestroyComponent) before deleting
// anything, and delete bottom-up.
//
// Refusals of AddComponent and CanRemoveComponent are returned through error
// and left to the caller to log, except the failures of required components,
// which are logged where they happen. The destroy operations log their own
// messages. Main thread only.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"

#include <string>
#include <vector>

class Transform;

// Requirement table.
const std::vector<int>& FindRequiredComponents(int classID);
bool DoesComponentAllowMultiple(int classID);

// Adding and creating. script is used only for ClassID 114.
Component* AddComponent(GameObject& go, int classID, Object* script = nullptr, std::string* error = nullptr);
Component* AddComponentByName(GameObject& go, const char* name, std::string* error = nullptr);
// Names up to a null pointer.
void AddComponents(GameObject& go, const char* first, ...);
GameObject* CreateGameObject(const std::string& name, const char* firstComponent, ...);
// The last step of AddComponent: produce, Reset, attach, script, Reset,
// ResetToContext, AfterLoad(4).
Component* ProduceComponentAndAttach(GameObject& go, int classID, Object* script, std::string* error);
void InitializeNewGameObject(GameObject& go, const std::string& name);
void ResetAndAwake(Object& object);

// Removing and destroying.
bool CanRemoveComponent(Component& component, std::string& error);
void DestroyObjectImmediate(Object* object, bool skipDependencyCheck = false);
void DestroyObjectDelayed(Object* object, float delay = 0.0f);
void DestroyGameObjectHierarchy(GameObject& go);
// Raw deletion of a game object and its components, under the ID-map lock: no
// callbacks, messages or hierarchy changes (unloading of unused assets).
void DeleteGameObjectAndComponents(GameObject& go);

// Queries and messages.
GameObject* FindGameObjectWithTag(int tag);
void FindGameObjectsWithTag(int tag, std::vector<GameObject*>& out);
Component* FindMainCamera();
void SendMessageToEveryone(const MessageIdentifier& message, MessageData data);
Component* GetComponentOfType(GameObject& go, int classID, void* managedClass);
bool IsComponentOfManagedType(Component& component, void* managedClass);
std::string GetComponentDisplayName(Object& object);
std::string DescribeObject(Object* object);

// The delayed-call manager's scheduling entry (installed by it): calls
// callback(object, userData) after time seconds in the passes that mode
// selects. DestroyObjectDelayed schedules nothing while none is installed or
// manager slot 9 is empty.
typedef void (*DelayedCallback)(Object* object, void* userData);
typedef void (*DelayedCleanup)(void* userData);
typedef void (*CallDelayedFunction)(Object* object, DelayedCallback callback, float time, void* userData,
                                    float repeatRate, DelayedCleanup cleanup, int mode);
void SetCallDelayedFunction(CallDelayedFunction function);

// Whether a behaviour is enabled (installed by the behaviour code); without
// one every camera counts as enabled.
typedef bool (*BehaviourEnabledQuery)(Component* behaviour);
void SetBehaviourEnabledQuery(BehaviourEnabledQuery query);

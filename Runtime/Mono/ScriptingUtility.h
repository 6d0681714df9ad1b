// Engine helpers shared by the bindings: object equality, object queries by
// managed type, destruction from scripts, tags and script data objects.
// Main thread.
#pragma once

#include <string>

typedef struct _MonoArray MonoArray;
typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;
typedef struct _MonoReflectionType MonoReflectionType;
typedef struct _MonoString MonoString;
class GameObject;
class Object;

// A reference is dead when it is null or its native object is gone. When
// either is dead: whether both are; else whether the instance IDs match.
bool CompareBaseObjects(MonoObject* a, MonoObject* b);

enum FindObjectsMode
{
    kFindAnyObject = 0,
    kFindActiveSceneObjects = 1, // no stored assets, no inactive game objects
    kFindIncludingHidden = 2,    // also objects marked "don't save"
};
// Every live object of the type, in increasing instance-ID order, as a
// managed array of that type; null (after an error) for a bad type.
MonoArray* FindAllObjectsOfType(MonoReflectionType* type, int mode);

// The tag number of a name; an unknown name records a DuzadException
// "Tag: <name> is not defined!" for the calling internal call to raise.
int TagFromManagedString(MonoString* name);

// The script asset of a class derived from ScriptableObject, or null after
// an error naming what is wrong.
Object* GetScriptForScriptDataClass(MonoClass* klass);

// Clears the enabled flag of every component of the game object that is a
// Behaviour, so each enabled script component hears OnDisable now.
void DisableAllBehaviours(GameObject& gameObject);
// Destroys the object of that instance ID (nothing when it is not in memory)
// after delay seconds, through a delayed call. Without a delay it is first
// disabled: a behaviour itself, or for a game object every behaviour on it
// and on its direct children, so their OnDisable runs in the calling frame.
void ScriptingDestroy(int instanceID, float delay);
// Destroys the object at once, a loaded asset (persistent object) as well as
// a scene object. Null is ignored.
void ScriptingDestroyImmediate(Object* object);
// The engine side of a script data object's constructor: an object made with
// `new` instead of ScriptableObject.CreateInstance is warned about and then
// given a native script component, so it works as one made by CreateInstance.
// Nothing for an object that is bound already.
void CheckScriptDataObjectConstruction(MonoObject* object);

// What these helpers need of the scene and of script assets, which live in
// other libraries. Each may be null: a missing activity query reads as
// active, a missing tag look-up knows no tag, a missing script kind is none.
struct ScriptingUtilityHooks
{
    // Whether a game object is active / a component's game object is active.
    bool (*isGameObjectActive)(Object* gameObject);
    bool (*isComponentActive)(Object* component);
    // The tag number of a name, -1 when none.
    int (*stringToTag)(const std::string& name);
    // A script asset's kind (1 = script data class) and whether its class exists.
    int (*getScriptKind)(Object* script);
    // The script asset of a script component, or null.
    Object* (*getBehaviourScript)(Object* behaviour);
};
void SetScriptingUtilityHooks(const ScriptingUtilityHooks& hooks);

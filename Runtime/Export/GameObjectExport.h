// The native side of the scripts' calls that make game objects and add
// components: an empty game object, a component by class name, and one of
// five primitive shapes with a built-in mesh and the default material.
//
// Names arrive as UTF-8 (the binding converts the managed string); results
// are native objects, which the binding wraps. A primitive's mesh filter
// gets its built-in mesh and its renderer the default material directly.
// Main thread only.
#pragma once

class Component;
class GameObject;

// name null: "New Game Object". The game object has a Transform.
GameObject* CreateGameObjectFromScript(const char* name);
// Null, with a plain log entry naming the reason, when the component cannot
// be added.
Component* AddComponentFromScript(GameObject& gameObject, const char* className);
// 0 sphere, 1 capsule, 2 cylinder, 3 cube, 4 plane; any other type: null.
GameObject* CreatePrimitive(int type);

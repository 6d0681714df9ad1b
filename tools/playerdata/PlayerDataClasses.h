// The class registry the player-data tools work with: every class of the
// program, with the real classes of the managers that exist.
//
// GameObject and Transform carry their transfer functions but not yet the
// four transfer slots of Object that files are read and written through.
// Until they do, this registers a subclass of each under its ClassID that
// routes the slots to the class's own transfer function; once a class has
// its slots, it is registered unchanged (the check is made at compile time).
#pragma once

// Forgets every class, registers the program's classes and initialises them.
void RegisterPlayerDataClasses();
// The same with the scripting bridge's own classes (TextAsset, MonoScript,
// MonoBehaviour, MonoManager) in place of the class list's placeholders, so
// that descriptions can hold script assets, script components and the
// assembly list. Registering starts no managed runtime; a build starts one
// for descriptions with scripts (PlayerDataScripting.h).
void RegisterPlayerDataClassesWithScripting();

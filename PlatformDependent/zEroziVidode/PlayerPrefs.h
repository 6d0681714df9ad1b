// PlayerPrefs: the engine's persistent key-value store for settings, high
// scores and game state.
//
// On Linux the store is one JSON file, by default
// $XDG_CONFIG_HOME/arcade/prefs.json (XDG_CONFIG_HOME defaults to ~/.config);
// the command line option "--prefs FILE" names another file. The file is read
// once, at the first call of any operation; changes stay in memory until
// Sync, which the engine calls on pause, on resume, at shutdown and when a
// script saves (at shutdown the scripts' saves are gathered into one write,
// see HoldWrites).
//
// Sync never loses what the file held before: it writes a temporary file in
// the same folder, flushes and syncs it, renames it over the old file and
// syncs the folder. A crash at any point leaves either the old file or the
// new one, never a mix.
//
// A file that cannot be parsed is moved aside, reported through the engine
// log, and the store starts empty. An entry that cannot be read (a value of
// the wrong type, an unknown type) is dropped and reported with its key; the
// other entries are kept, and a copy of the file as it was is set aside
// before the next Sync rewrites it. Set-aside files are "<file>.corrupt",
// then "<file>.corrupt.1", ".2", ...: a later damage never overwrites an
// earlier one. A damaged file that cannot be set aside, a file that cannot be
// read and a folder in the file's place are left untouched: the store then
// keeps its values in memory only.
//
// Values keep their type: integer, boolean, float, double or string.
// GetInt answers integers and booleans (0 or 1); floats, doubles and strings
// read as absent there. GetString answers strings only.
//
// Main thread (scripts, pause and shutdown, the screen manager); a lock keeps
// the store consistent should another thread call anyway.
#pragma once

#include <string>

namespace PlayerPrefs
{
bool SetInt(const std::string& key, int value);
int GetInt(const std::string& key, int defaultValue = 0);
bool SetString(const std::string& key, const std::string& value);
std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
// Typed setters for the values the store keeps besides integers and strings.
bool SetBool(const std::string& key, bool value);
bool SetFloat(const std::string& key, float value);
bool SetDouble(const std::string& key, double value);

// True for a value of any type.
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();

// Writes the store to its file when anything changed since it was read or
// last written. False (after an error in the log) when the file could not be
// written; the previous file is then untouched and the changes stay pending.
// Setting a key to the value it holds is no change. While writes are held,
// Sync keeps the changes pending and returns true.
bool Sync();

// The player's shutdown holds writes while the scripts' quit and destroy
// handlers run, each of which may save, and releases them once they are
// done: one write (and its syncs) for the whole exit instead of one per
// save. ReleaseWrites writes what is pending, as Sync does.
void HoldWrites();
bool ReleaseWrites();
} // namespace PlayerPrefs

// The file of the store. Takes effect for a store not read yet; after the
// first use the path is fixed until ResetPlayerPrefsForTests.
void SetPlayerPrefsPath(const std::string& path);
// The program's "--prefs FILE"; an empty file name gives the default path.
void InitializePlayerPrefsPath(const std::string& file);
std::string GetPlayerPrefsPath();
// $XDG_CONFIG_HOME/arcade/prefs.json, or ~/.config/arcade/prefs.json; empty
// when neither gives an absolute folder (the store then lives in memory only).
std::string GetDefaultPlayerPrefsPath();

// Called by Sync after the temporary file is complete and synced and before
// it replaces the store's file; null removes it. Crash tests stop the process
// here.
typedef void (*PlayerPrefsBeforeReplaceHook)(const char* temporaryPath);
void SetPlayerPrefsBeforeReplaceHook(PlayerPrefsBeforeReplaceHook hook);

// Forgets the in-memory store and the chosen path, so that the next use reads
// a file again.
void ResetPlayerPrefsForTests();

// What references need of the persistent manager: converting between an
// instance ID and the (file ID, path ID) of the file being read or written,
// and loading an object by instance ID. The persistent manager installs
// itself; with none installed no identifier converts and nothing loads.
#pragma once

class Object;

class PersistentObjectProvider
{
public:
    virtual ~PersistentObjectProvider() = default;
    // Relative to the file being read; pathID is never 0 here.
    virtual int LocalIdentifierToInstanceID(int fileID, int pathID) = 0;
    // Relative to the file being written; instanceID is never 0 here.
    virtual void InstanceIDToLocalIdentifier(int instanceID, int& fileID, int& pathID) = 0;
    // Loads the object on the calling (main) thread and runs its AfterLoad
    // with mode 1; null when no file provides it. instanceID > 0.
    virtual Object* LoadPersistentObject(int instanceID) = 0;
    // Reads the object on the calling thread, leaving its integration to the
    // main thread; null when no file provides it. instanceID > 0.
    virtual Object* LoadPersistentObjectThreaded(int instanceID) = 0;
};

// Null removes the provider. Main thread, while no transfer runs.
void SetPersistentObjectProvider(PersistentObjectProvider* provider);
PersistentObjectProvider* GetPersistentObjectProvider();

// Path ID 0 is the null reference and gives instance ID 0.
int LocalIdentifierToInstanceID(int fileID, int pathID);
// Instance ID 0 gives (0, 0).
void InstanceIDToLocalIdentifier(int instanceID, int& fileID, int& pathID);
// Null for an ID <= 0 and when no provider is installed.
Object* LoadPersistentObject(int instanceID);
Object* LoadPersistentObjectThreaded(int instanceID);

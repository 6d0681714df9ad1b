/*
 * Runs the persistent manager against small serialized files that the tests write themselves, and
 * checks the objects and instance IDs that come back. Most cases rest on the mapping from a file
 * and a local identifier to an instance ID, which outlives unloaded streams and freed objects
 * until the identifier is forgotten. References are stored relative to the active file, so tests
 * that convert or read them directly push that file first and pop it afterwards. Expected IDs
 * depend on call order: they rise in steps of two, and DoneLoadingManagers moves the counter up to
 * 10000.
 */
#include "tests/support/engine/LogCapture.h"
#include "tests/support/engine/PersistentFixture.h"

#include "tests/support/engine/ConsoleCapture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/SerializationNameRegistry.h"
#include "tools/playerdata/PlayerDataWriter.h"

namespace
{
// Adds two file builders to the shared fixture, which supplies the manager, the data folder behind
// PathOf, and Load.
class PersistentManagerTest : public PersistentTest
{
protected:
    // "a.assets" holds game object 1 whose transform is object 1 of
    // "b.assets"; each file lists the other as its external entry 1.
    void WriteCrossReferencingFiles()
    {
        // Both writers exist and the objects are linked before either file is written, because
        // each file has to name the other one.
        PlayerDataWriter a("a.assets");
        PlayerDataWriter b("b.assets");
        GameObject* gameObject = a.Create<GameObject>(1);
        Transform* transform = b.Create<Transform>(1);
        // A failed ASSERT returns from this helper only; the calling test carries on and then
        // fails at its first load.
        ASSERT_TRUE(gameObject != nullptr && transform != nullptr);
        gameObject->SetName("Crossing");
        gameObject->AddComponentInternal(transform);
        transform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        ASSERT_TRUE(a.WriteTo(PathOf("a.assets")));
        ASSERT_TRUE(b.WriteTo(PathOf("b.assets")));
    }

    // Writes a file whose single object is a TimeManager with local identifier 1. The step is
    // stored as given, so a value the engine would not accept can be put on disk.
    void WriteTimeManager(const std::string& name, float fixedStep)
    {
        SerializedFileDescription d;
        d.objects.push_back(MakeRecord(1, TimeManager::kClassID, TimeManagerBytes(fixedStep)));
        WriteFile(name, BuildSerializedFile(d));
    }
};

// Follows one pair of objects through loading, closing of their files, freeing and loading again.
// The instance IDs must be the same at the end, or references held elsewhere would point at
// nothing.
TEST_F(PersistentManagerTest, FilesThatReferToEachOtherLoadOnDemandAndReloadWithTheSameIDs)
{
    WriteCrossReferencingFiles();
    // The writers created live objects and used the manager, so a fresh one is needed to make the
    // load start from the files alone.
    RestartManager();
    manager->DoneLoadingManagers();

    GameObject* gameObject = Load<GameObject>("a.assets", 1);
    ASSERT_NE(gameObject, nullptr);
    // The first ID after DoneLoadingManagers is 10002. The transform, met through the reference to
    // b.assets, gets the next one, 10004.
    EXPECT_EQ(gameObject->GetInstanceID(), 10002);
    EXPECT_STREQ(gameObject->GetName(), "Crossing");
    ASSERT_EQ(gameObject->GetComponentCount(), 1);
    Transform* transform = static_cast<Transform*>(gameObject->GetComponentAtIndex(0));
    ASSERT_NE(transform, nullptr) << "loaded from b.assets while the game object was checked";
    EXPECT_EQ(transform->GetInstanceID(), 10004);
    // The link back from b.assets to a.assets resolves to the object already in memory, not to a
    // second copy.
    EXPECT_EQ(transform->GetGameObjectPtr(), gameObject);
    EXPECT_EQ(transform->GetLocalPosition().z, 3.0f);
    EXPECT_EQ(manager->GetPathNameOfInstanceID(10004), "b.assets");
    EXPECT_EQ(manager->GetInstanceIDFromPathAndFileID("b.assets", 1), 10004) << "asking again gives the same ID";

    {
        // Scoped to this one call, so the text compared below holds nothing but its summary line.
        ConsoleCapture console;
        manager->UnloadUnusedStreams();
        EXPECT_EQ(console.Text(),
                  "Unloading 2 Unused Serialized files (Serialized files now loaded: 0 / Dirty serialized files: 0)\n");
    }

    // Free the objects as the unloading of unused assets does (the
    // identifiers stay); the next references load them again.
    DeleteObjectWithLabel(transform);
    DeleteObjectWithLabel(gameObject);
    // Both streams were closed above, so this has to open a.assets again from the identifier kept
    // for 10002, and b.assets for its component.
    Object* again = ResolveInstanceID(10002);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), 10002);
    GameObject* reloaded = static_cast<GameObject*>(again);
    ASSERT_EQ(reloaded->GetComponentCount(), 1);
    EXPECT_EQ(reloaded->GetComponentAtIndex(0)->GetInstanceID(), 10004);
}

// A memory stream cannot be opened again from a path, so the cleanup of unused streams has to pass
// over it, while a disk file can be closed and reopened on demand.
TEST_F(PersistentManagerTest, MemoryStreamsStayLoadedWhenUnusedStreamsAreUnloaded)
{
    WriteTimeManager("disk.assets", 0.02f);
    SerializedFileDescription d;
    d.objects.push_back(MakeRecord(1, TimeManager::kClassID, TimeManagerBytes(0.03f)));
    std::vector<uint8_t> bytes = BuildSerializedFile(d);
    uint8_t* block = bytes.data();
    ASSERT_TRUE(manager->OpenMemoryStream("memory.assets", &block, 0, bytes.size()));
    EXPECT_TRUE(manager->IsStreamLoaded("memory.assets"));
    // Opens the disk file, so that the cleanup has one stream to close.
    ASSERT_NE(manager->GetStreamOfPath("disk.assets"), nullptr);

    ConsoleCapture console;
    manager->UnloadUnusedStreams();
    // One closed is disk.assets, one still loaded is memory.assets.
    EXPECT_EQ(console.Text(),
              "Unloading 1 Unused Serialized files (Serialized files now loaded: 1 / Dirty serialized files: 0)\n");
    EXPECT_TRUE(manager->IsStreamLoaded("memory.assets"));
    TimeManager* fromMemory = Load<TimeManager>("memory.assets", 1);
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_FLOAT_EQ(fromMemory->GetFixedDeltaTime(), 0.03f);

    // An explicit unload does close a memory stream, and after that its path leads nowhere.
    manager->UnloadStream("memory.assets");
    EXPECT_FALSE(manager->IsStreamLoaded("memory.assets"));
    EXPECT_EQ(manager->GetStreamOfPath("memory.assets"), nullptr) << "nothing on disk to reopen";
}

// Loading first repairs bad values and then calls AfterLoad. The file stores a step of 0, the
// check raises it to 0.0001, and the inverse computed afterwards is 1 / 0.0001 = 10000. In the
// other order the inverse would come from the zero step.
TEST_F(PersistentManagerTest, ChecksConsistencyBeforeAfterLoad)
{
    WriteTimeManager("mainData", 0.0f);
    TimeManager* time = Load<TimeManager>("mainData", 1);
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(time->IsPersistent());
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.0001f);
    EXPECT_FLOAT_EQ(time->GetFixedTime().m_InvDeltaTime, 10000.0f) << "AfterLoad saw the repaired step";

    // Reloading reads the file again over the object.
    time->SetFixedDeltaTime(0.5f);
    EXPECT_TRUE(manager->ReloadFromDisk(time));
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.0001f);

    LogCapture log;
    // Produced with ID 0, so it gets a run-time ID that belongs to no file, and the reload stops
    // at the first of the two errors.
    TimeManager* stranger =
        static_cast<TimeManager*>(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_FALSE(manager->ReloadFromDisk(stranger));
    EXPECT_EQ(log.Count("Trying to reload asset from disk that is not stored on disk"), 1);
    // This one has an ID that maps to an entry in a file, but the file does not exist, which gives
    // the other error.
    Object* missing = Object::Produce(TimeManager::kClassID, manager->GetInstanceIDFromPathAndFileID("gone.assets", 1),
                                      kMemBaseObject, kCreateObjectDefault);
    EXPECT_FALSE(manager->ReloadFromDisk(missing));
    EXPECT_EQ(log.Count("Trying to reload asset but can't find object on disk"), 1);
}

// Covers both directions of the conversion. File number 0 means the active file itself, and number
// n means entry n - 1 of its external list.
TEST_F(PersistentManagerTest, ConvertsReferencesRelativeToTheActiveFile)
{
    const int self = manager->FindOrAddPathName("self.assets", true);
    SerializedFile* file = new SerializedFile();
    FileIdentifier external;
    external.pathName = "other.assets";
    // Added before the file is handed to the manager, which needs the external names to give each
    // of them a file index.
    file->AddExternal(external);
    ASSERT_TRUE(file->Init(0));
    manager->SetStream(self, file);
    // Passing false only looks the name up, so an index here proves that the entry was registered
    // already.
    const int other = manager->FindOrAddPathName("other.assets", false);
    ASSERT_GE(other, 0) << "the external entry made a file index";

    {
        // Limits the capture to the one call that is expected to complain; the conversions after
        // it run outside.
        LogCapture log;
        EXPECT_EQ(manager->LocalIdentifierToInstanceID(0, 5), 0) << "no active file";
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    // From here the free functions convert relative to self.assets, as they go through the same
    // manager.
    manager->PushActiveFile(self);
    // Local identifier 0 is the null reference and gives ID 0 without a lookup.
    EXPECT_EQ(LocalIdentifierToInstanceID(0, 0), 0);
    const int local = LocalIdentifierToInstanceID(0, 5);
    EXPECT_EQ(local, manager->GetInstanceIDFromPathAndFileID("self.assets", 5));
    EXPECT_EQ(LocalIdentifierToInstanceID(1, 7), manager->GetInstanceIDFromPathAndFileID("other.assets", 7));
    // With one external the valid file numbers are 0 and 1, so 2 gives a null reference.
    EXPECT_EQ(LocalIdentifierToInstanceID(2, 7), 0) << "beyond the externals";

    // Writing: known files keep their number, a new one is appended.
    int fileID = -1, pathID = -1;
    InstanceIDToLocalIdentifier(local, fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 5);
    // Nothing in self.assets names third.assets yet, so writing the reference adds it as external
    // entry 1, which makes its file number 2.
    InstanceIDToLocalIdentifier(manager->GetInstanceIDFromPathAndFileID("third.assets", 9), fileID, pathID);
    EXPECT_EQ(fileID, 2);
    EXPECT_EQ(pathID, 9);
    ASSERT_EQ(file->GetExternalCount(), 2u);
    EXPECT_EQ(file->GetExternal(1).pathName, "third.assets");
    // An ID without a file behind it cannot be stored, so it is written as the null reference 0,
    // 0.
    InstanceIDToLocalIdentifier(-40, fileID, pathID);
    EXPECT_EQ(fileID, 0) << "an ID the remapper does not know";
    EXPECT_EQ(pathID, 0);
    manager->PopActiveFile();

    LogCapture log;
    // Without an active file there is nothing to be relative to: even an ID that converted to 0, 5
    // above now gives 0, 0 and a message.
    InstanceIDToLocalIdentifier(local, fileID, pathID);
    EXPECT_EQ(fileID, 0);
    EXPECT_EQ(pathID, 0);
    EXPECT_EQ(log.Messages().size(), 1u) << "no active file";
}

TEST_F(PersistentManagerTest, RegistersTheOldTypeNamesOnce)
{
    // A second manager in the process does not register them again.
    manager.reset();
    manager = std::make_unique<PathNamePersistentManager>(0, 2);
    typedef std::vector<std::string> Names;
    // The whole lists are compared, so a second registration would fail here as repeated names.
    // The order counts as well.
    EXPECT_EQ(GetTypeNameConversions("PPtr<FileTexture>"), (Names{"PPtr<Texture2D>", "PPtr<Texture>"}));
    EXPECT_EQ(GetTypeNameConversions("Vector3f"), (Names{"Vector2f", "Vector4f"}));
    EXPECT_EQ(GetTypeNameConversions("TypelessData"), Names{"dynamic_array"});
    EXPECT_EQ(GetTypeNameConversions("PPtr<EditorExtension>"), Names{"PPtr<Object>"});
    // The global accessor follows the replacement.
    EXPECT_EQ(&GetPersistentManager(), manager.get());
}

// The images are found by adding a suffix to the path of the serialized file. One that is missing
// leaves a null entry and does not keep the file from opening.
TEST_F(PersistentManagerTest, OpensTheResourceImagesBesideAFile)
{
    WriteTimeManager("level.assets", 0.02f);
    WriteFile("level.assets.res", std::vector<uint8_t>(40, 7));
    WriteFile("level.assets.resS", std::vector<uint8_t>(90, 9));
    SerializedFile* file = manager->GetStreamOfPath("level.assets");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetResourceImage(kResourceImageGPU), nullptr) << "no level.assets.resG";
    const ResourceImage* normal = file->GetResourceImage(kResourceImageNormal);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->GetSize(), 40u) << "read whole";
    const ResourceImage* streamed = file->GetResourceImage(kResourceImageStreamed);
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->GetData(), nullptr) << "streamed: only its path is kept";
    EXPECT_EQ(streamed->GetPath(), PathOf("level.assets.resS"));
    EXPECT_EQ(manager->GetStreamOfPath("absent.assets"), nullptr);
}

// Names are compared without case but stored as first given, so index lookups return the first
// spelling.
TEST_F(PersistentManagerTest, PathsMatchWithoutLetterCase)
{
    const int index = manager->FindOrAddPathName("library/duzad default resources", true);
    EXPECT_EQ(manager->FindOrAddPathName("Library/Duzad Default Resources", false), index);
    EXPECT_EQ(manager->FindOrAddPathName("Library/Duzad Default Resources", true), index);
    EXPECT_EQ(manager->PathNameOfIndex(index), "library/duzad default resources");
    // A pure lookup of an unknown name answers -1.
    EXPECT_EQ(manager->FindOrAddPathName("never.assets", false), -1);

    manager->SetPathRemap("Some/Name", PathOf("actual"));
    // The remap is found in any letter case as well. A name without a remap resolves to a path in
    // the data folder, as the next check shows.
    EXPECT_EQ(manager->ResolvePathRemap("some/name"), PathOf("actual"));
    EXPECT_EQ(manager->ResolvePathRemap("plain"), PathOf("plain"));
    manager->SetPathRemap("SOME/NAME", "");
    EXPECT_EQ(manager->ResolvePathRemap("Some/Name"), PathOf("Some/Name"));
}

// The remap makes the built-in resource name open a file written by the test.
TEST_F(PersistentManagerTest, BuiltinResourcesAreNotVersionCheckedAndHidden)
{
    SerializedFileDescription d;
    // Not a real engine version, so a version check would have something to complain about.
    d.engineVersion = "anything";
    d.objects.push_back(MakeRecord(1, TimeManager::kClassID, TimeManagerBytes(0.02f)));
    WriteFile("builtin", BuildSerializedFile(d));
    manager->SetPathRemap(kDefaultResourcesPath, PathOf("builtin"));
    // Opened before the load, so the empty log at the end covers the opening of the file.
    LogCapture log;
    TimeManager* time = Load<TimeManager>("Library/Duzad Default Resources", 1);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetHideFlags(), 15);
    EXPECT_TRUE(log.Messages().empty());
}

// Three ways to cut the tie between an object and its file, each with its own object so that they
// cannot affect one another. What differs is whether the entry in the file stays available
// afterwards.
TEST_F(PersistentManagerTest, ForgettingAndDestroyingDetachObjectsFromTheirFile)
{
    SerializedFileDescription d;
    for (int pathID : {1, 2, 3})
        d.objects.push_back(MakeRecord(pathID, TimeManager::kClassID, TimeManagerBytes(0.02f)));
    d.objects.push_back(MakeRecord(4, 27, {})); // Texture: abstract
    WriteFile("f.assets", BuildSerializedFile(d));

    // Asking for an ID loads nothing, which lets object 3 stay unloaded until the last case.
    const int id1 = manager->GetInstanceIDFromPathAndFileID("f.assets", 1);
    const int id2 = manager->GetInstanceIDFromPathAndFileID("f.assets", 2);
    const int id3 = manager->GetInstanceIDFromPathAndFileID("f.assets", 3);
    EXPECT_TRUE(manager->IsObjectAvailable(id1));
    EXPECT_TRUE(IsObjectAvailable(id1)) << "the object model asks the manager";
    // Entry 4 is in the file but its class is abstract, so no object can be made from it.
    // Identifier 9 is not in the file at all, and 1234 is an ID that was never handed out.
    EXPECT_FALSE(manager->IsObjectAvailable(manager->GetInstanceIDFromPathAndFileID("f.assets", 4)));
    EXPECT_FALSE(manager->IsObjectAvailable(manager->GetInstanceIDFromPathAndFileID("f.assets", 9)));
    EXPECT_FALSE(manager->IsObjectAvailable(1234));
    // The class is taken from the file's own entry, so it is known even for a class that cannot be
    // instantiated. A missing entry and a missing file both give -1.
    EXPECT_EQ(manager->GetSerializedClassID("f.assets", 4), 27);
    EXPECT_EQ(manager->GetSerializedClassID("f.assets", 9), -1);
    EXPECT_EQ(manager->GetSerializedClassID("nowhere.assets", 1), -1);

    // Mode 0: the identifier only.
    Object* first = manager->LoadObject(id1);
    ASSERT_NE(first, nullptr);
    // The object stays alive and merely stops being persistent. Its ID no longer leads to the
    // file, while entry 1 can still be loaded under a new ID.
    manager->MakeObjectUnpersistent(id1, kForgetIdentifier);
    EXPECT_FALSE(first->IsPersistent());
    int fileIndex, localID;
    EXPECT_FALSE(manager->InstanceIDToFileIndexAndLocalID(id1, fileIndex, localID));
    EXPECT_TRUE(manager->GetStreamOfPath("f.assets")->IsAvailable(1));

    // Destroying a loaded object marks its entry deleted and forgets it: the
    // ID resolves to nothing from then on.
    Object* second = manager->LoadObject(id2);
    ASSERT_NE(second, nullptr);
    // Goes further than the first mode: the file entry is marked too, so the object cannot be
    // loaded back.
    Object::DestroyObject(second);
    EXPECT_FALSE(manager->GetStreamOfPath("f.assets")->IsAvailable(2));
    EXPECT_EQ(ResolveInstanceID(id2), nullptr);

    // An object that is not loaded can be detached too.
    manager->MakeObjectUnpersistent(id3, kDetachFromFile);
    EXPECT_FALSE(manager->IsObjectAvailable(id3));
    EXPECT_EQ(manager->LoadObject(id3), nullptr);
}

// Builds a game object with three components in three other files, two of them with names that
// leave the data folder, and opens it as a memory stream. The bad names must be dropped without
// disturbing the good reference after them.
TEST_F(PersistentManagerTest, MemoryFilesMayNotNameFilesOutsideTheDataFolder)
{
    {
        PlayerDataWriter memory("memory.assets");
        PlayerDataWriter outside("/etc/passwd");
        PlayerDataWriter above("../x");
        PlayerDataWriter beside("ok.assets");
        GameObject* gameObject = memory.Create<GameObject>(1);
        // This order decides the component order checked below: absolute path first, parent path
        // second, plain relative name last.
        for (PlayerDataWriter* writer : {&outside, &above, &beside})
            gameObject->AddComponentInternal(writer->Create<Transform>(1));
        SerializedFileDescription d;
        // Describe gives access to the externals before anything is written, so the test can be
        // sure that all three names really are in the file.
        ASSERT_TRUE(memory.Describe(d));
        ASSERT_EQ(d.externals.size(), 3u);
        WriteFile("memory.assets", BuildSerializedFile(d));
        // Just this one of the three referenced files is written; the other two exist as names
        // only.
        ASSERT_TRUE(beside.WriteTo(PathOf("ok.assets")));
    }
    RestartManager();
    std::string bytesText;
    // Reads the file back into memory, since the check concerns streams opened from a memory
    // block.
    ASSERT_TRUE(ReadWholeFile(PathOf("memory.assets"), bytesText));
    std::vector<uint8_t> bytes(bytesText.begin(), bytesText.end());
    uint8_t* block = bytes.data();
    LogCapture log;
    ASSERT_TRUE(manager->OpenMemoryStream("memory.assets", &block, 0, bytes.size()));
    EXPECT_EQ(log.CountContaining("'/etc/passwd', which is outside the data folder"), 1);
    EXPECT_EQ(log.CountContaining("'../x', which is outside the data folder"), 1);
    EXPECT_EQ(manager->FindOrAddPathName("/etc/passwd", false), -1) << "no file index, so nothing is opened";
    EXPECT_EQ(manager->FindOrAddPathName("../x", false), -1);

    // The references as read, before any check of the game object.
    SerializedFile* file = manager->GetStreamOfPath("memory.assets");
    ASSERT_NE(file, nullptr);
    // ReadObject is called directly here, so the active file has to be pushed by hand. Without it
    // the component references could not be converted.
    manager->PushActiveFile(manager->FindOrAddPathName("memory.assets", false));
    Object* object = nullptr;
    file->ReadObject(1, 0, kCreateObjectDefault, true, object, nullptr);
    manager->PopActiveFile();
    ASSERT_NE(object, nullptr);
    GameObject::Container& components = static_cast<GameObject*>(object)->GetComponentContainer();
    ASSERT_EQ(components.size(), 3u);
    // The two refused files yield null references, but their places in the external list are kept.
    // If they were removed, the third reference would point at the wrong entry.
    EXPECT_EQ(components.data()[0].component.GetInstanceID(), 0);
    EXPECT_EQ(components.data()[1].component.GetInstanceID(), 0);
    const int besideID = components.data()[2].component.GetInstanceID();
    EXPECT_EQ(besideID, manager->GetInstanceIDFromPathAndFileID("ok.assets", 1));
    // Resolving the ID opens ok.assets from disk and loads the transform.
    Object* beside = ResolveInstanceID(besideID);
    ASSERT_NE(beside, nullptr) << "relative names still resolve";
    EXPECT_EQ(beside->GetClassID(), Transform::kClassID);
}

// Checks the numbering itself. IDs go up by two, the same pair of file index and local identifier
// gets the same ID again, and a negative file index gives 0.
TEST_F(PersistentManagerTest, RemapperNumbersFromTenThousandAfterTheManagers)
{
    Remapper& remapper = manager->GetRemapper();
    EXPECT_EQ(remapper.FindOrCreate(0, 1), 2) << "before the managers are done";
    manager->DoneLoadingManagers();
    // The counter jumps to 10000 when the managers are done, so the next new pair gets 10002,
    // while the earlier ID 2 stays valid.
    EXPECT_EQ(remapper.FindOrCreate(0, 2), 10002);
    EXPECT_EQ(remapper.FindOrCreate(1, 2), 10004);
    EXPECT_EQ(remapper.FindOrCreate(0, 2), 10002);
    EXPECT_EQ(remapper.FindOrCreate(-1, 2), 0);
    EXPECT_GT(remapper.GetPool().GetBubbleCount(), 0) << "map nodes come from the pool";

    // Reserves the IDs from 20000 to 20100 for file 5. Inside the range the ID is computed, not
    // stored: 20000 + 2 * 7 = 20014.
    remapper.SetPreallocation(5, 20000, 20100);
    EXPECT_EQ(remapper.FindOrCreate(5, 7), 20014);
    int fileIndex, localID;
    // Works the other way round without a table entry: (20014 - 20000) / 2 = 7.
    ASSERT_TRUE(remapper.Lookup(20014, fileIndex, localID));
    EXPECT_EQ(fileIndex, 5);
    EXPECT_EQ(localID, 7);
    // The three entries are those for IDs 2, 10002 and 10004.
    EXPECT_EQ(remapper.GetEntryCount(), 3u) << "no entry for a preallocated ID";
    remapper.ClearPreallocation();
    // Once the reservation is gone nothing connects 20014 to file 5, and the failed lookup sets
    // the file index to -1.
    EXPECT_FALSE(remapper.Lookup(20014, fileIndex, localID));
    EXPECT_EQ(fileIndex, -1);

    remapper.Remove(10004);
    EXPECT_FALSE(remapper.Lookup(10004, fileIndex, localID));
    // 10004 is not handed out again, so an old reference to it cannot end up at a different
    // object.
    EXPECT_EQ(remapper.FindOrCreate(1, 2), 10006) << "a forgotten identifier gets a new ID";
    // Objects without a file count downwards, which keeps their IDs apart from the positive ones
    // of the remapper.
    EXPECT_EQ(Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault)->GetInstanceID(),
              -10002)
        << "run-time IDs moved below -10000";
}

#ifndef NDEBUG
// The main lock has to be taken before the integration mutex. Two threads taking them in opposite
// orders could each wait for the other forever.
TEST_F(PersistentManagerTest, ReportsTheMainLockTakenUnderTheIntegrationMutex)
{
    LogCapture log;
    // The right order, with the main lock taken a second time inside. As the thread holds it
    // already, that cannot block and must not be reported.
    manager->Lock();
    manager->LockIntegration();
    manager->Lock(); // already held: fine
    manager->Unlock();
    manager->UnlockIntegration();
    manager->Unlock();
    EXPECT_TRUE(log.Messages().empty());

    // The wrong order. On a single thread it does not hang, so the report can be checked.
    manager->LockIntegration();
    manager->Lock();
    manager->Unlock();
    manager->UnlockIntegration();
    EXPECT_EQ(log.CountContaining("lock order"), 1);
}
#endif
} // namespace

#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"

#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The file holds one object, {"format": 1, "values": {"<key>": {"type": "<type>", "value": <value>}, ...}},
// with type one of "int", "bool", "float", "double", "string". Floats and doubles keep their own type
// because GetInt must tell them from integers.

namespace
{
enum PrefType
{
    kPrefInt,
    kPrefBool,
    kPrefFloat,
    kPrefDouble,
    kPrefString,
};

struct PrefValue
{
    PrefType type = kPrefInt;
    long long integer = 0; // int and bool
    double real = 0.0;     // float and double
    std::string text;
};

const char* const kTypeNames[] = {"int", "bool", "float", "double", "string"};
const int kFileFormat = 1;

struct Store
{
    std::mutex lock;
    bool loaded = false;
    bool dirty = false;
    // Between HoldWrites and ReleaseWrites, Sync keeps the changes pending.
    bool writesHeld = false;
    bool pathChosen = false;
    std::string path;
    std::map<std::string, PrefValue> values;
};

Store& GetStore()
{
    // Leaked on purpose: the engine syncs at shutdown, after static
    // destructors may have started.
    static Store* store = new Store();
    return *store;
}

PlayerPrefsBeforeReplaceHook s_BeforeReplace = nullptr;

void ReportError(const std::string& message)
{
    LogMessageString(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0);
}

std::string FolderOf(const std::string& path)
{
    std::string folder = PathWithoutLastComponent(path);
    return folder.empty() ? std::string(".") : folder;
}

// Reads one entry; false when its shape or type is not one the store writes.
bool ParseEntry(const nlohmann::json& entry, PrefValue& value)
{
    if (!entry.is_object())
        return false;
    auto type = entry.find("type");
    auto stored = entry.find("value");
    if (type == entry.end() || stored == entry.end() || !type->is_string())
        return false;
    const std::string& name = type->get_ref<const std::string&>();
    if (name == "int" && stored->is_number_integer())
    {
        value.type = kPrefInt;
        value.integer = stored->is_number_unsigned() ? (long long)stored->get<unsigned long long>()
                                                     : stored->get<long long>();
        return true;
    }
    if (name == "bool" && stored->is_boolean())
    {
        value.type = kPrefBool;
        value.integer = stored->get<bool>() ? 1 : 0;
        return true;
    }
    if ((name == "float" || name == "double") && stored->is_number())
    {
        value.type = name == "float" ? kPrefFloat : kPrefDouble;
        value.real = stored->get<double>();
        return true;
    }
    if (name == "string" && stored->is_string())
    {
        value.type = kPrefString;
        value.text = stored->get<std::string>();
        return true;
    }
    return false;
}

// Parses the file; false (with why) when its frame is not understood, so
// that a damaged file is never half read and then overwritten. An entry
// whose shape or type is not one the store writes is left out and its key
// added to r_dropped; the other entries are read.
bool ParseStore(const std::string& text, std::map<std::string, PrefValue>& values, std::string& why,
                std::vector<std::string>& r_dropped)
{
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded())
    {
        why = "it is not valid JSON";
        return false;
    }
    if (!document.is_object())
    {
        why = "it does not hold an object";
        return false;
    }
    auto format = document.find("format");
    if (format == document.end() || !format->is_number_integer() || format->get<long long>() != kFileFormat)
    {
        why = "its format is unknown";
        return false;
    }
    auto stored = document.find("values");
    if (stored == document.end() || !stored->is_object())
    {
        why = "it has no values";
        return false;
    }
    for (auto it = stored->begin(); it != stored->end(); ++it)
    {
        PrefValue value;
        if (!ParseEntry(it.value(), value))
        {
            r_dropped.push_back(it.key());
            continue;
        }
        values[it.key()] = std::move(value);
    }
    return true;
}

std::string SerializeStore(const std::map<std::string, PrefValue>& values)
{
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& [key, value] : values)
    {
        nlohmann::json entry;
        entry["type"] = kTypeNames[value.type];
        switch (value.type)
        {
        case kPrefInt:
            entry["value"] = value.integer;
            break;
        case kPrefBool:
            entry["value"] = value.integer != 0;
            break;
        case kPrefFloat:
        case kPrefDouble:
            // JSON has no infinities or NaN; those are kept as 0.
            entry["value"] = std::isfinite(value.real) ? value.real : 0.0;
            break;
        case kPrefString:
            entry["value"] = value.text;
            break;
        }
        stored[key] = std::move(entry);
    }
    nlohmann::json document;
    document["format"] = kFileFormat;
    document["values"] = std::move(stored);
    // Texts that are not valid UTF-8 are written with replacement characters
    // rather than refused.
    return document.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void ChooseDefaultPathLocked(Store& store)
{
    if (!store.pathChosen)
    {
        store.path = GetDefaultPlayerPrefsPath();
        store.pathChosen = true;
    }
}

// When this process started: a temporary file last changed before then was
// left by a process that stopped while writing, never by a Sync of this one.
timespec ProcessStartTime()
{
    static const timespec start = [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return now;
    }();
    return start;
}
// Taken while the program's statics are made, before any Sync can run.
[[maybe_unused]] const timespec s_ProcessStart = ProcessStartTime();

// True for "<file name>.tmp-" and the six characters mkstemp puts in place of
// "XXXXXX" in ReplaceFile.
bool IsTemporaryName(const std::string& name, const std::string& fileName)
{
    const std::string prefix = fileName + ".tmp-";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Removes the temporary files a Sync of an earlier process left when it was
// stopped between writing and renaming: regular files of this user, beside
// the store's file, older than this process.
void RemoveLeftoverTemporariesLocked(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string fileName = PathLastComponent(path);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return;
    const timespec start = ProcessStartTime();
    int removed = 0;
    while (dirent* entry = readdir(listing))
    {
        const std::string name = entry->d_name;
        if (!IsTemporaryName(name, fileName))
            continue;
        struct stat info;
        // Not following links: a link of that name is not ours to judge.
        if (fstatat(dirfd(listing), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != geteuid())
            continue;
        const bool older = info.st_mtim.tv_sec < start.tv_sec ||
                           (info.st_mtim.tv_sec == start.tv_sec && info.st_mtim.tv_nsec < start.tv_nsec);
        if (older && unlinkat(dirfd(listing), name.c_str(), 0) == 0)
            ++removed;
    }
    closedir(listing);
    if (removed > 0)
        LogMessageString("PlayerPrefs: removed " + std::to_string(removed) + " leftover temporary file" +
                             (removed == 1 ? "" : "s") + " of " + path,
                         0, __FILE__, __LINE__, kLogModeLog, 0, 0);
}

bool WriteAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size())
    {
        const ssize_t written = write(fd, data.data() + done, data.size() - done);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += size_t(written);
    }
    return true;
}

// The name a damaged file is kept under beside path: "<file>.corrupt", or
// "<file>.corrupt.1", ".2", ... when that is taken, so no kept file is ever
// overwritten. Tries names in order until place (which must refuse a name
// that exists, with EEXIST) succeeds; empty, with errno, when none does.
template <class Place>
std::string SetAsideNumbered(const std::string& path, Place place)
{
    const int kMostKeptFiles = 1000;
    for (int number = 0; number < kMostKeptFiles; ++number)
    {
        const std::string aside = path + ".corrupt" + (number == 0 ? std::string() : "." + std::to_string(number));
        if (place(aside))
            return aside;
        if (errno != EEXIST)
            return std::string();
    }
    errno = EEXIST;
    return std::string();
}

// Moves the file at path to its set-aside name, never replacing a file.
std::string MoveAside(const std::string& path)
{
    return SetAsideNumbered(path, [&](const std::string& aside) {
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the no-replace rename: a new link fails
        // where the name exists.
        if (link(path.c_str(), aside.c_str()) != 0)
            return false;
        unlink(path.c_str());
        return true;
    });
}

// Writes text, the file as it was read, under the set-aside name.
std::string CopyAside(const std::string& path, const std::string& text)
{
    return SetAsideNumbered(path, [&](const std::string& aside) {
        const int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const bool ok = WriteAll(fd, text) && fsync(fd) == 0;
        const int savedErrno = errno;
        close(fd);
        if (!ok)
        {
            unlink(aside.c_str());
            errno = savedErrno == EEXIST ? EIO : savedErrno;
        }
        return ok;
    });
}

void LoadLocked(Store& store)
{
    if (store.loaded)
        return;
    store.loaded = true;
    ChooseDefaultPathLocked(store);
    if (store.path.empty())
        return;
    RemoveLeftoverTemporariesLocked(store.path);
    struct stat info;
    if (stat(store.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    {
        // Whatever the folder holds is not ours: it is left as it is, and no
        // write may try to replace it.
        ReportError("PlayerPrefs: " + store.path +
                    " is a folder, not a preferences file; it is left alone and preferences are kept in memory only");
        store.path.clear();
        return;
    }
    if (!FileExists(store.path))
        return;

    std::string text;
    if (!ReadWholeFile(store.path, text, kTextFileReadLimit))
    {
        // Nothing is known about a file that cannot be read, so it is never
        // replaced: the store keeps its values in memory only.
        ReportError("PlayerPrefs: the preferences file " + store.path + " cannot be read (" + std::strerror(errno) +
                    "); preferences are kept in memory only");
        store.path.clear();
        return;
    }
    std::string why;
    std::vector<std::string> dropped;
    if (ParseStore(text, store.values, why, dropped))
    {
        if (dropped.empty())
            return;
        // The next Sync writes the file without the dropped entries: a copy
        // of the file as it was keeps them for whoever wants to look.
        const std::string copy = CopyAside(store.path, text);
        const std::string kept =
            copy.empty() ? "; no copy of the file could be kept (" + std::string(std::strerror(errno)) + ")"
                         : "; the file as it was is kept as " + copy;
        for (const std::string& key : dropped)
            ReportError("PlayerPrefs: the value of key \"" + key + "\" in " + store.path +
                        " is malformed; it is dropped and the other preferences are kept" + kept);
        return;
    }

    store.values.clear();
    // Keep the damaged file for whoever wants to look at it; the next Sync
    // writes a fresh one in its place.
    const std::string aside = MoveAside(store.path);
    if (!aside.empty())
        ReportError("PlayerPrefs: the preferences file " + store.path + " is unusable (" + why + "); it was moved to " +
                    aside + " and the preferences start empty");
    else
    {
        // The damaged file is still in place: replacing it would lose it.
        ReportError("PlayerPrefs: the preferences file " + store.path + " is unusable (" + why +
                    ") and could not be moved aside (" + std::strerror(errno) +
                    "); preferences are kept in memory only");
        store.path.clear();
    }
}

// Writes data to path through a synced temporary file and a rename.
bool ReplaceFile(const std::string& path, const std::string& data)
{
    const std::string folder = FolderOf(path);
    if (!DirectoryExists(folder) && !CreateDirectoryRecursive(folder))
    {
        ReportError("PlayerPrefs: cannot create the folder " + folder);
        return false;
    }
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
    {
        ReportError("PlayerPrefs: cannot create a temporary file beside " + path + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, data);
    int savedErrno = errno;
    if (ok && fsync(fd) != 0)
    {
        ok = false;
        savedErrno = errno;
    }
    if (close(fd) != 0 && ok)
    {
        ok = false;
        savedErrno = errno;
    }
    if (!ok)
    {
        unlink(temporary.c_str());
        ReportError("PlayerPrefs: cannot write " + temporary + ": " + std::strerror(savedErrno));
        return false;
    }

    if (s_BeforeReplace != nullptr)
        s_BeforeReplace(temporary.c_str());

    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        savedErrno = errno;
        unlink(temporary.c_str());
        ReportError("PlayerPrefs: cannot replace " + path + ": " + std::strerror(savedErrno));
        return false;
    }
    // The rename itself is durable only once the folder is synced.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

template <class Function>
auto WithStore(Function function)
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    LoadLocked(store);
    return function(store);
}

bool SameValue(const PrefValue& a, const PrefValue& b)
{
    return a.type == b.type && a.integer == b.integer && a.real == b.real && a.text == b.text;
}

bool SetValue(const std::string& key, PrefValue value)
{
    return WithStore([&](Store& store) {
        // Storing the value a key already holds changes nothing to write.
        auto found = store.values.find(key);
        if (found != store.values.end() && SameValue(found->second, value))
            return true;
        store.values[key] = std::move(value);
        store.dirty = true;
        return true;
    });
}

bool SyncLocked(Store& store)
{
    if (!store.dirty || store.path.empty())
        return true;
    if (!ReplaceFile(store.path, SerializeStore(store.values)))
        return false;
    store.dirty = false;
    return true;
}
} // namespace

namespace PlayerPrefs
{
bool SetInt(const std::string& key, int value)
{
    PrefValue stored;
    stored.type = kPrefInt;
    stored.integer = value;
    return SetValue(key, std::move(stored));
}

int GetInt(const std::string& key, int defaultValue)
{
    return WithStore([&](Store& store) {
        auto it = store.values.find(key);
        if (it == store.values.end())
            return defaultValue;
        // Integers and booleans pass; floating-point numbers and texts read
        // as absent.
        if (it->second.type != kPrefInt && it->second.type != kPrefBool)
            return defaultValue;
        return int(it->second.integer);
    });
}

bool SetString(const std::string& key, const std::string& value)
{
    PrefValue stored;
    stored.type = kPrefString;
    stored.text = value;
    return SetValue(key, std::move(stored));
}

std::string GetString(const std::string& key, const std::string& defaultValue)
{
    return WithStore([&](Store& store) {
        auto it = store.values.find(key);
        if (it == store.values.end() || it->second.type != kPrefString)
            return defaultValue;
        return it->second.text;
    });
}

bool SetBool(const std::string& key, bool value)
{
    PrefValue stored;
    stored.type = kPrefBool;
    stored.integer = value ? 1 : 0;
    return SetValue(key, std::move(stored));
}

bool SetFloat(const std::string& key, float value)
{
    PrefValue stored;
    stored.type = kPrefFloat;
    stored.real = value;
    return SetValue(key, std::move(stored));
}

bool SetDouble(const std::string& key, double value)
{
    PrefValue stored;
    stored.type = kPrefDouble;
    stored.real = value;
    return SetValue(key, std::move(stored));
}

bool HasKey(const std::string& key)
{
    return WithStore([&](Store& store) { return store.values.count(key) != 0; });
}

void DeleteKey(const std::string& key)
{
    WithStore([&](Store& store) {
        if (store.values.erase(key) != 0)
            store.dirty = true;
        return 0;
    });
}

void DeleteAll()
{
    WithStore([&](Store& store) {
        if (!store.values.empty())
            store.dirty = true;
        store.values.clear();
        return 0;
    });
}

bool Sync()
{
    return WithStore([&](Store& store) { return store.writesHeld || SyncLocked(store); });
}

void HoldWrites()
{
    WithStore([&](Store& store) {
        store.writesHeld = true;
        return 0;
    });
}

bool ReleaseWrites()
{
    return WithStore([&](Store& store) {
        store.writesHeld = false;
        return SyncLocked(store);
    });
}
} // namespace PlayerPrefs

void SetPlayerPrefsPath(const std::string& path)
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    if (store.loaded)
        return;
    // Relative to the working folder, as a command line option is meant
    // (the engine's file functions would take the data folder instead).
    store.path = path;
    char folder[4096];
    if (!path.empty() && path[0] != '/' && getcwd(folder, sizeof folder) != nullptr)
        store.path = JoinPath(folder, path);
    store.pathChosen = true;
}

void InitializePlayerPrefsPath(const std::string& file)
{
    SetPlayerPrefsPath(file.empty() ? GetDefaultPlayerPrefsPath() : file);
}

std::string GetPlayerPrefsPath()
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    ChooseDefaultPathLocked(store);
    return store.path;
}

std::string GetDefaultPlayerPrefsPath()
{
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        base = config;
    else
    {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return std::string();
        base = JoinPath(home, ".config");
    }
    return JoinPath(JoinPath(base, kPreferencesFolderName), "prefs.json");
}

void SetPlayerPrefsBeforeReplaceHook(PlayerPrefsBeforeReplaceHook hook)
{
    s_BeforeReplace = hook;
}

void ResetPlayerPrefsForTests()
{
    Store& store = GetStore();
    std::lock_guard<std::mutex> guard(store.lock);
    store.loaded = false;
    store.dirty = false;
    store.writesHeld = false;
    store.pathChosen = false;
    store.path.clear();
    store.values.clear();
}

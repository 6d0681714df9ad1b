// Files and folders over the C standard I/O library and POSIX calls.
//
// Relative paths resolve against one process-wide base directory, which
// start-up sets to the data folder (set it once on the main thread; any thread
// may read it afterwards). A File has an explicit position; failed seeks, reads
// and writes set it to -1 and return 0 or false without a report. Streams are
// always opened without text translation. Positions are 32-bit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

enum FileMode
{
    kFileRead = 0,        // the file must exist
    kFileWrite = 1,       // truncates or creates
    kFileReadUpdate = 2,  // read and write; the file must exist
    kFileAppend = 3,      // writes go to the end; the position starts there
};

enum FileOptions
{
    kFileSilent = 1, // no report when opening fails
    kFileRetry = 2,  // up to 5 attempts in all, 0.2 s apart
};

class File
{
public:
    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes the current stream first. Reports "Failed to open file at path: "
    // and the path unless kFileSilent is given.
    bool Open(const std::string& path, int mode, int options = 0);
    // Always true; a failing close is reported. The path is cleared.
    bool Close();

    // Bytes read at position (a short read at the end is not an error); 0 on
    // failure.
    int Read(int position, void* buffer, int length);
    bool Write(int position, const void* data, int length);
    // Writes at the current position.
    bool Write(const void* data, int length);

    int GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }
    bool IsOpen() const { return m_Handle != nullptr; }

private:
    bool SeekTo(int position);

    int32_t m_Position;
    std::string m_Path;
    FILE* m_Handle;
    bool m_LastWasWrite; // C streams need a seek between writing and reading
};

const std::string& GetBaseDirectory();
void SetBaseDirectory(const std::string& path);
// path when absolute, else JoinPath(base directory, path).
std::string MakeAbsolutePath(const std::string& path);

bool FileExists(const std::string& path);      // names a regular file
bool DirectoryExists(const std::string& path); // names a folder
// The length in bytes of a regular file; 0 when there is none at the path
// (missing, a folder, a pipe or another special file).
int64_t GetFileLength(const std::string& path);

// The most ReadWholeFile takes when the caller names no limit: what one File
// read can hold, since positions are 32-bit.
const int64_t kReadWholeFileLimit = INT32_MAX;
// The limit for text files given from outside: scripted input, preferences,
// data descriptions.
const int64_t kTextFileReadLimit = int64_t(64) << 20;

// The whole file into text; false (text emptied) on any failure. A missing
// file fails silently; a folder, a special file (which could block the read)
// or a file above limit bytes is refused with an error that names the path and
// the reason, and nothing of it is read.
bool ReadWholeFile(const std::string& path, std::string& text, int64_t limit = kReadWholeFileLimit);
// The first length bytes; false when the file is shorter or unreadable.
bool ReadFileIntoBuffer(const std::string& path, void* buffer, int length);
bool WriteBytesToFile(const void* data, int length, const std::string& path);

// Makes one folder (permissions 0755) whose parent exists; true when it exists
// afterwards, false when a regular file has that name.
bool CreateDirectory(const std::string& path);
// Makes the folder with all missing parents; false when any level is a file.
bool CreateDirectoryRecursive(const std::string& path);

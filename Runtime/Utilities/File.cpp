/*
 * Wraps a stdio stream in a File that tracks its offset and the direction of the last transfer,
 * and adds helpers that check, measure, read, write and create files and folders by path. Relative
 * paths are resolved against one process-wide base directory. Positional reads and writes seek
 * only when the offset or the direction changes, and an offset of -1 marks the position as
 * unknown, which makes the next positional call seek. ReadWholeFile works on a descriptor instead
 * of a File, so that it can examine exactly what it opened.
 */
#include "Runtime/Utilities/File.h"

#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{
// Read without a lock, so it has to be set before other threads resolve relative paths.
std::string s_BaseDirectory;

const int kOpenAttempts = 5;
const double kOpenRetryDelay = 0.2;

// The null for an unknown mode makes Open skip its loop and report a failure. Of the writing
// modes, "wb" empties an existing file, while "r+b" keeps the content and needs the file to exist.
const char* StreamMode(int mode)
{
    switch (mode)
    {
    case kFileRead:
        return "rb";
    case kFileWrite:
        return "wb";
    case kFileReadUpdate:
        return "r+b";
    case kFileAppend:
        return "ab";
    default:
        return nullptr;
    }
}

// stat follows symbolic links, so a link to a folder counts as a folder, and a dangling link as
// nothing.
bool StatMode(const std::string& path, mode_t type)
{
    struct stat info;
    if (stat(MakeAbsolutePath(path).c_str(), &info) != 0)
        return false;
    return (info.st_mode & S_IFMT) == type;
}
} // namespace

const std::string& GetBaseDirectory()
{
    return s_BaseDirectory;
}

void SetBaseDirectory(const std::string& path)
{
    s_BaseDirectory = path;
}

std::string MakeAbsolutePath(const std::string& path)
{
    if (IsAbsolutePath(path))
        return path;
    return JoinPath(s_BaseDirectory, path);
}

File::File() : m_Position(0), m_Handle(nullptr), m_LastWasWrite(false)
{
}

File::~File()
{
    // The caller closes; a stream left open is closed so it does not leak.
    if (m_Handle != nullptr)
        std::fclose(m_Handle);
}

bool File::Open(const std::string& path, int mode, int options)
{
    Close();
    m_Path = path;
    const char* streamMode = StreamMode(mode);
    const std::string absolute = ToPlatformPath(MakeAbsolutePath(path));
    // With kFileRetry a file that cannot be opened is tried five times with four pauses of 0.2
    // seconds between, so the caller can be blocked for about 0.8 seconds.
    for (int attempt = 1; streamMode != nullptr; ++attempt)
    {
        m_Handle = std::fopen(absolute.c_str(), streamMode);
        m_Position = 0;
        m_LastWasWrite = false;
        if (m_Handle != nullptr)
        {
            // Appending starts at the end: for a file of 100 bytes m_Position becomes 100, where
            // the Write without a position continues.
            if (mode == kFileAppend && fseeko(m_Handle, 0, SEEK_END) == 0)
                m_Position = int32_t(ftello(m_Handle));
            return true;
        }
        if (!(options & kFileRetry) || attempt >= kOpenAttempts)
            break;
        Thread::Sleep(kOpenRetryDelay);
    }
    if (!(options & kFileSilent))
        LogMessageString("Failed to open file at path: " + path, 0, __FILE__, __LINE__, kLogModeError, 0, 0);
    return false;
}

bool File::Close()
{
    if (m_Handle != nullptr)
    {
        if (std::fclose(m_Handle) != 0)
            LogMessageString("Closing file " + m_Path, 0, __FILE__, __LINE__, kLogModeError, 0, 0);
        // fclose ends the stream even when it fails, so the handle must be dropped either way.
        m_Handle = nullptr;
    }
    m_Path.clear();
    return true;
}

// Needs an open stream, which the callers check. On failure the offset becomes -1, which no valid
// position matches, so a later positional call seeks again.
bool File::SeekTo(int position)
{
    if (position < 0 || fseeko(m_Handle, off_t(position), SEEK_SET) != 0)
    {
        m_Position = -1;
        return false;
    }
    m_Position = position;
    return true;
}

int File::Read(int position, void* buffer, int length)
{
    if (m_Handle == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    // stdio requires a seek between writing and reading the same stream. After 10 bytes written at
    // 0, a read at 10 therefore seeks although the offset already matches.
    if ((position != m_Position || m_LastWasWrite) && !SeekTo(position))
        return 0;
    m_LastWasWrite = false;
    if (length <= 0)
        return 0;
    const size_t read = std::fread(buffer, 1, size_t(length), m_Handle);
    // Reaching the end of the file is no error: reading 20 bytes at 90 from a file of 100 returns
    // 10.
    if (read < size_t(length) && std::ferror(m_Handle))
    {
        // Otherwise the stale error flag would make a later short read at the end of the file look
        // like a failure.
        std::clearerr(m_Handle);
        m_Position = -1;
        return 0;
    }
    m_Position += int32_t(read);
    return int(read);
}

bool File::Write(int position, const void* data, int length)
{
    if (m_Handle == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if ((position != m_Position || !m_LastWasWrite) && !SeekTo(position))
        return false;
    m_LastWasWrite = true;
    // Writing nothing succeeds once the stream is positioned; a negative length fails.
    if (length <= 0)
        return length == 0;
    if (std::fwrite(data, 1, size_t(length), m_Handle) != size_t(length))
    {
        // Part of the data may have been written, so the offset is no longer known.
        m_Position = -1;
        return false;
    }
    m_Position += length;
    return true;
}

bool File::Write(const void* data, int length)
{
    if (m_Handle == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    // Continues at the current offset. Only a preceding read, or a fresh stream, needs the seek to
    // the same place; consecutive writes go on without one.
    if (!m_LastWasWrite && m_Position >= 0 && !SeekTo(m_Position))
        return false;
    m_LastWasWrite = true;
    if (length <= 0)
        return length == 0;
    if (std::fwrite(data, 1, size_t(length), m_Handle) != size_t(length))
        return false;
    m_Position += length;
    return true;
}

bool FileExists(const std::string& path)
{
    return StatMode(path, S_IFREG);
}

bool DirectoryExists(const std::string& path)
{
    return StatMode(path, S_IFDIR);
}

// Gives 0 for a missing file and for a folder as well as for an empty file, so 0 does not tell
// them apart.
int64_t GetFileLength(const std::string& path)
{
    struct stat info;
    if (stat(MakeAbsolutePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return int64_t(info.st_size);
}

bool ReadWholeFile(const std::string& path, std::string& text, int64_t limit)
{
    text.clear();
    const std::string absolute = ToPlatformPath(MakeAbsolutePath(path));
    // Non-blocking, so that opening a named pipe with no writer returns at
    // once instead of waiting; the type is then checked on the open file, so
    // the path cannot change between the check and the read.
    const int fd = open(absolute.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    std::string refusal;
    // errno is left telling the caller why, for its own report.
    int reason = 0;
    if (fstat(fd, &info) != 0)
    {
        reason = errno;
        refusal = std::strerror(reason);
    }
    else if (S_ISDIR(info.st_mode))
    {
        reason = EISDIR;
        refusal = "it is a folder";
    }
    else if (!S_ISREG(info.st_mode))
    {
        reason = EINVAL;
        refusal = "it is not a regular file";
    }
    else if (int64_t(info.st_size) > limit)
    {
        // A file exactly as long as the limit is still read.
        reason = EFBIG;
        refusal = "it is " + std::to_string(int64_t(info.st_size)) + " bytes long, above the limit of " +
                  std::to_string(limit) + " bytes";
    }
    if (!refusal.empty())
    {
        close(fd);
        errno = reason;
        LogMessageString("The file " + path + " is not read: " + refusal, 0, __FILE__, __LINE__, kLogModeError, 0, 0);
        // Set again so that nothing the logging does to errno reaches the caller.
        errno = reason;
        return false;
    }

    const size_t length = size_t(info.st_size);
    text.resize(length);
    size_t done = 0;
    bool failed = false;
    // read may deliver less than was asked, so it is repeated until the size found by fstat is
    // reached; bytes appended later are left out. An empty file skips the loop and succeeds with
    // an empty text.
    while (done < length)
    {
        const ssize_t got = read(fd, text.data() + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            failed = true;
            break;
        }
        done += size_t(got);
    }
    close(fd);
    if (failed)
    {
        // A file that shrank while being read, or a read error: nothing of it
        // is handed on.
        text.clear();
        return false;
    }
    return true;
}

bool ReadFileIntoBuffer(const std::string& path, void* buffer, int length)
{
    // A longer file is accepted and only its first length bytes are read. With a length of 0 a
    // missing file passes this test and fails at Open.
    if (length < 0 || GetFileLength(path) < int64_t(length))
        return false;
    File file;
    if (!file.Open(path, kFileRead, kFileSilent))
        return false;
    const int read = length > 0 ? file.Read(0, buffer, length) : 0;
    file.Close();
    return read == length;
}

bool WriteBytesToFile(const void* data, int length, const std::string& path)
{
    File file;
    if (!file.Open(path, kFileWrite))
        return false;
    // Opening has already emptied the file, so a failure here does not bring the old content back.
    const bool written = file.Write(0, data, length);
    file.Close();
    return written;
}

bool CreateDirectory(const std::string& path)
{
    if (FileExists(path))
        return false;
    if (DirectoryExists(path))
        return true;
    // Makes only the last component, so the parent must exist. The process's umask can remove bits
    // from 0755.
    return mkdir(MakeAbsolutePath(path).c_str(), 0755) == 0;
}

bool CreateDirectoryRecursive(const std::string& path)
{
    // The parent of "/name" is the root folder.
    const std::string parent = path.rfind('/') == 0 ? std::string(1, '/') : PathWithoutLastComponent(path);
    if (DirectoryExists(parent))
    {
        if (DirectoryExists(path))
            return true;
        if (FileExists(path))
            return false;
        return CreateDirectory(path);
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    // Creates the missing parent first; the second call then finds it and makes the last folder.
    // For "/a/b/c" with only "/a" present, "/a/b" is made, then "/a/b/c". Each step cuts one
    // component, so the recursion ends.
    if (!CreateDirectoryRecursive(path.substr(0, slash)))
        return false;
    return CreateDirectoryRecursive(path);
}

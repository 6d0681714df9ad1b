// Feeds random text to the path helpers and checks the relations between them
// that hold for every input.
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Aborting instead of using assert keeps the checks active in builds that define NDEBUG, and the
// fuzzer then reports the input that broke the relation.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The first NUL splits the input into the two parts of a join.
    const size_t split = input.find('\0');
    const std::string path = input.substr(0, split);
    // The npos case needs its own branch: split + 1 would wrap to 0 and make other a copy of the
    // whole input.
    const std::string other = split == std::string::npos ? std::string() : input.substr(split + 1);

    const std::string last = PathLastComponent(path);
    const std::string head = PathWithoutLastComponent(path);
    // For "a/b/c" a head of "a/b" and a last part of "c" rebuild the path; without a slash the
    // whole path is the last part.
    if (path.find('/') != std::string::npos)
        Check(head + "/" + last == path);
    else
        Check(head.empty() && last == path);

    const std::string extension = GetPathNameExtension(path);
    const std::string stem = DeletePathNameExtension(path);
    Check(extension.find('/') == std::string::npos && extension.find('.') == std::string::npos);
    if (stem != path)
        Check(stem + "." + extension == path);
    else
        Check(extension.empty());
    Check(AppendPathNameExtension(stem, extension) == path || stem == path || extension.empty());

    const std::string joined = JoinPath(path, other);
    // A join may add at most one character, the separator.
    Check(joined.size() <= path.size() + other.size() + 1);
    if (!path.empty() && !other.empty())
    {
        Check(joined.compare(0, path.size(), path) == 0 || (path.back() == '/' && other.front() == '/'));
        Check(PathLastComponent(joined) == PathLastComponent(other) || other.find('/') == std::string::npos);
    }

    // This takes the whole input, NUL included, because the string was built with an explicit
    // size.
    std::string converted = input;
    ConvertBackslashesToSlashes(converted);
    Check(converted.size() == input.size() && converted.find('\\') == std::string::npos);
    (void)IsAbsolutePath(path);
    return 0;
}

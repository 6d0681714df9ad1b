/*
 * Splits and joins path texts by looking only at separators and dots, so a path need not exist and
 * "." or ".." components are not resolved.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>

bool IsAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

std::string AppendPathName(const std::string& a, const std::string& b, char separator)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aEnds = a.back() == separator;
    const bool bBegins = b.front() == separator;
    // Both ends are known to be non-empty here. One separator is dropped: "a/" and "/b" give
    // "a/b".
    if (aEnds && bBegins)
        return a + b.substr(1);
    if (aEnds || bBegins)
        return a + b;
    std::string joined;
    joined.reserve(a.size() + 1 + b.size());
    joined += a;
    joined += separator;
    joined += b;
    return joined;
}

std::string JoinPath(const std::string& a, const std::string& b)
{
    return AppendPathName(a, b, '/');
}

std::string PathLastComponent(const std::string& path)
{
    // A path that ends in a slash has an empty last component: "a/b/" gives "".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathWithoutLastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string GetPathNameExtension(const std::string& path)
{
    // Searching for both characters finds whichever comes last, so a dot in a folder name is not
    // taken for an extension: "a.b/c" stops at the slash and gives "", while "a/b.tar.gz" gives
    // "gz".
    const size_t mark = path.find_last_of("./");
    if (mark == std::string::npos || path[mark] == '/')
        return std::string();
    return path.substr(mark + 1);
}

std::string DeletePathNameExtension(const std::string& path)
{
    // The same search as in GetPathNameExtension, so both functions agree on where the extension
    // starts.
    const size_t mark = path.find_last_of("./");
    if (mark == std::string::npos || path[mark] == '/')
        return path;
    return path.substr(0, mark);
}

std::string AppendPathNameExtension(const std::string& name, const std::string& extension)
{
    if (extension.empty())
        return name;
    return name + "." + extension;
}

void ConvertBackslashesToSlashes(std::string& path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
}

std::string ToPlatformPath(const std::string& path)
{
    return path;
}

// Path texts with "/" as the only separator. Nothing here touches the file
// system; every function is pure and safe on any input text.
#pragma once

#include <string>

bool IsAbsolutePath(const std::string& path);

// a and b with exactly one separator between them: an empty side gives the
// other unchanged; a separator on both sides is kept once; a separator on one
// side joins as is; none puts one between.
std::string AppendPathName(const std::string& a, const std::string& b, char separator);
std::string JoinPath(const std::string& a, const std::string& b);

// The text after the last "/" (the whole path when there is none).
std::string PathLastComponent(const std::string& path);
// The text before the last "/" (empty when there is none).
std::string PathWithoutLastComponent(const std::string& path);

// The text after the last "." of the last component; empty when that
// component has no ".".
std::string GetPathNameExtension(const std::string& path);
// The path without the last "." of its last component and what follows.
std::string DeletePathNameExtension(const std::string& path);
// name alone for an empty extension, else name "." extension.
std::string AppendPathNameExtension(const std::string& name, const std::string& extension);

void ConvertBackslashesToSlashes(std::string& path);
// The path as the platform's file calls take it (unchanged here).
std::string ToPlatformPath(const std::string& path);

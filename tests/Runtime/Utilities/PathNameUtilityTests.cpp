/*
 * Table tests for path functions that work on the text alone: joining, splitting off the last
 * component or extension, and converting separators. The rows mostly pin down the edges, such as
 * empty parts, doubled or trailing separators and dots in folder names.
 */
#include "Runtime/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>

TEST(PathNameUtility, JoinKeepsExactlyOneSeparator)
{
    struct Row
    {
        const char* a;
        const char* b;
        const char* joined;
    };
    // An empty side returns the other one unchanged, so "/abs" stays absolute. Otherwise one
    // separator is added if neither side has it and one is dropped if both do: "a//" and "//b"
    // have four between them, and three remain.
    const Row rows[] = {
        {"Data/", "/level0", "Data/level0"},
        {"Data", "level0", "Data/level0"},
        {"Data/", "level0", "Data/level0"},
        {"Data", "/level0", "Data/level0"},
        {"", "level0", "level0"},
        {"", "/abs", "/abs"},
        {"Data", "", "Data"},
        {"", "", ""},
        {"/", "/", "/"},
        {"a//", "//b", "a///b"}, // only one separator is dropped
    };
    for (const Row& row : rows)
        EXPECT_EQ(JoinPath(row.a, row.b), row.joined) << "'" << row.a << "' + '" << row.b << "'";
    // The separator is a parameter, and the same rule holds for a backslash.
    EXPECT_EQ(AppendPathName("a", "b", '\\'), "a\\b");
    EXPECT_EQ(AppendPathName("a\\", "\\b", '\\'), "a\\b");
}

TEST(PathNameUtility, ComponentsAndExtensions)
{
    struct Row
    {
        const char* path;
        const char* last;
        const char* withoutLast;
        const char* extension;
        const char* withoutExtension;
    };
    // The extension starts after the last dot of the last component, so the dot in "folder.d/file"
    // does not count. A leading dot does: ".hidden" is all extension. "name." has an empty
    // extension yet still loses its dot, so an empty extension does not mean that the name stays
    // unchanged.
    const Row rows[] = {
        {"Data/level0", "level0", "Data", "", "Data/level0"},
        {"Data/Managed/", "", "Data/Managed", "", "Data/Managed/"},
        {"level0", "level0", "", "", "level0"},
        {"folder.d/file", "file", "folder.d", "", "folder.d/file"},
        {"a/b.tar.gz", "b.tar.gz", "a", "gz", "a/b.tar"},
        {"x.png", "x.png", "", "png", "x"},
        {"a/.hidden", ".hidden", "a", "hidden", "a/"},
        {"name.", "name.", "", "", "name"},
        {"/", "", "", "", "/"},
        {"", "", "", "", ""},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(PathLastComponent(row.path), row.last) << row.path;
        EXPECT_EQ(PathWithoutLastComponent(row.path), row.withoutLast) << row.path;
        EXPECT_EQ(GetPathNameExtension(row.path), row.extension) << row.path;
        EXPECT_EQ(DeletePathNameExtension(row.path), row.withoutExtension) << row.path;
    }
}

TEST(PathNameUtility, SmallHelpers)
{
    EXPECT_TRUE(IsAbsolutePath("/tmp"));
    EXPECT_FALSE(IsAbsolutePath("tmp/"));
    EXPECT_FALSE(IsAbsolutePath(""));
    EXPECT_EQ(AppendPathNameExtension("shot", "png"), "shot.png");
    EXPECT_EQ(AppendPathNameExtension("shot", ""), "shot");
    // The text holds one single and one double backslash. Each is converted on its own, so the
    // double one becomes two slashes.
    std::string path = "a\\b\\\\c/d";
    ConvertBackslashesToSlashes(path);
    EXPECT_EQ(path, "a/b//c/d");
    EXPECT_EQ(ToPlatformPath("x\\y"), "x\\y");
}

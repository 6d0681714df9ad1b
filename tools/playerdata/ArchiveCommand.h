// `playerdata archive`: packs files (usually serialized files) into a
// streamed archive, the container that downloads decode while they arrive.
//
//   playerdata archive <archive> [--raw] [--version N] [--levels-needed N]
//                      --level <file>... [--level <file>...]...
//
// Each --level starts a level made of the files after it; a level is complete
// once its last file is decoded. A <file> is a path, stored under its last
// path component, or <name>=<path> to store it under name. The archive is
// "DuzadWeb" (LZMA) unless --raw asks for "DuzadRaw" (stored); the version is
// 3 and the levels needed 1 unless given.
#pragma once

#include <string>
#include <vector>

enum ArchiveCommandResult
{
    kArchiveWritten = 0,
    kArchiveFailed = 1,   // a file could not be read or written, or the writer refused
    kArchiveBadUsage = 2, // the arguments do not follow the form above
};

// arguments: everything after "archive". error receives the reason when the
// result is not kArchiveWritten.
ArchiveCommandResult RunArchiveCommand(const std::vector<std::string>& arguments, std::string& error);

// The text `playerdata list` prints for a serialized file: the header, the
// object table (path ID, ClassID and class name, start, size) and the
// external entries.
#pragma once

#include <string>

class SerializedFile;

std::string DescribeSerializedFile(const SerializedFile& file);

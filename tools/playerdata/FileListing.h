// The text `playerdata list` prints for a serialized file: the header, the
// object table (path ID, ClassID and class name, start, size), the external
// entries and the field layout of each class the file holds.
#pragma once

#include <string>

class SerializedFile;

std::string DescribeSerializedFile(const SerializedFile& file);

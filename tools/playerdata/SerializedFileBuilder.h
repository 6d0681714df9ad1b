// Lays out the bytes of a serialized file from a description: the header,
// the metadata (object and external tables) and the objects' bytes.
//
// The defaults make the player's files: version 9, engine version "3.5.6f4",
// target platform 9, little-endian, no type trees, 32-bit path IDs, objects
// at absolute offsets that are multiples of 8. Every header and metadata
// field can be set to something else, and the computed sizes, offsets and
// counts overridden, so tests can make files the reader must refuse.
#pragma once

#include "Runtime/Serialize/SerializedFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SerializedObjectRecord
{
    int64_t pathID = 0;
    int32_t typeID = 0;
    int16_t classID = 0;
    int16_t isDeleted = 0;
    std::vector<uint8_t> bytes;
    // Written in place of the start (relative to the data offset) and size
    // the layout gives.
    std::optional<int32_t> byteStart;
    std::optional<int32_t> byteSize;
};

struct SerializedFileDescription
{
    int32_t version = kSerializedFileVersion;
    uint8_t endianness = 0; // 1 writes the metadata big-endian
    std::string engineVersion = kSerializedFileEngineVersion;
    int32_t targetPlatform = kSerializedFileTargetPlatform;
    int32_t typeTreeCount = 0;
    bool longPathIDs = false;
    std::string trailing;
    std::vector<SerializedObjectRecord> objects; // in ascending path ID
    std::vector<FileIdentifier> externals;

    // Overrides of the values the layout computes.
    std::optional<int32_t> metadataSize;
    std::optional<int32_t> fileSize;
    std::optional<int32_t> dataOffset;
    std::optional<int32_t> objectCount;
    std::optional<int32_t> externalCount;
};

std::vector<uint8_t> BuildSerializedFile(const SerializedFileDescription& description);

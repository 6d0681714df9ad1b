// The kit's file callbacks over a download (the name the kit is given is the
// WWW itself). Results: 0, 20 seek impossible, 22 end of file, 37 invalid
// parameter, 54 not ready. They run on the kit's threads; every access to
// the download's bytes is under its partial-data lock.
#pragma once

#include "External/AudioKit/AudioKit.h"

AudioKit::Result WWWAudioOpen(const char* name, int unicode, unsigned* fileSize, void** handle, void** userData);
AudioKit::Result WWWAudioClose(void* handle, void* userData);
AudioKit::Result WWWAudioRead(void* handle, void* buffer, unsigned bytes, unsigned* bytesRead, void* userData);
AudioKit::Result WWWAudioSeek(void* handle, unsigned position, void* userData);

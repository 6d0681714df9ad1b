// The standard error texts of the kit's result codes.
#include "External/AudioKit/AudioKit.h"

namespace AudioKit {

namespace {

// Maps result codes to fixed English texts. A constant table pairs codes with messages, and a
// lookup walks it from the top and returns the text of the first entry with the same code. Codes
// without an entry get one of two general texts, depending on whether they lie inside the kit's
// code range.
struct ErrorText {
    Result code;
    const char* text;
};

// Codes that this kit reports, and those its callers exchange (file callbacks
// report 20, 22, 37 and 54). Texts end with a blank, as callers append them
// directly after their own message.
const ErrorText kErrorTexts[] = {
    {kErrAlreadyLocked, "The object is already locked. "},
    {kErrBadCommand, "The operation is not allowed on this object. "},
    {kErrChannelAlloc, "No voice could be allocated for playback. "},
    {kErrDspConnection, "The DSP connection could not be made. "},
    {kErrDspNotFound, "The DSP unit is not connected anywhere. "},
    {kErrFileBad, "The file is damaged or could not be read. "},
    {kErrFileCouldNotSeek, "The file or stream cannot seek to the requested position. "},
    {kErrFileEof, "The end of the file was reached before the read completed. "},
    {kErrFileNotFound, "The file was not found. "},
    {kErrFormat, "Unsupported file or audio format. "},
    {kErrInitialized, "The system is already initialized. "},
    {kErrInternal, "An internal error occurred in the mixer. "},
    {kErrInvalidFloat, "A value that is not a finite number was passed. "},
    {kErrInvalidHandle, "An invalid object handle was used. "},
    {kErrInvalidParam, "An invalid parameter was passed to this function. "},
    {kErrInvalidSpeaker, "The speaker mode is not one of the supported modes. "},
    {kErrMemory, "Not enough memory for the operation. "},
    {kErrNeeds3D, "The operation needs a channel in 3D mode. "},
    {kErrNotReady, "Operation could not be performed because specified sound/DSP connection is not ready. "},
    {kErrOutputAllocated, "The output device is already in use. "},
    {kErrOutputCreateBuffer, "The output could not create its sample buffer. "},
    {kErrOutputDriverCall, "A call to the output driver failed. "},
    {kErrOutputFormat, "The output device does not accept the requested sample format. "},
    {kErrOutputInit, "The output device could not be opened. "},
    {kErrOutputNoDrivers, "No output device is available. "},
    {kErrPlugin, "A DSP unit reported an error. "},
    {kErrUninitialized, "The system has not been initialized yet. "},
    {kErrUnsupported, "The operation is not supported. "},
    {kErrUpdate, "The system update failed. "},
};

} // namespace

// Returns a pointer to a string literal, so the text lives as long as the program and the caller
// must not free or change it. The result is not null for any input.
const char* ErrorString(Result result)
{
    // Filters out numbers outside 1 to 95 before the search, so 0 and 96 both give this text.
    if (result < 1 || result > 95)
        return "Unknown error.";
    // The search is linear, so the order of the table does not matter. If a code were listed
    // twice, the earlier entry would win.
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == result)
            return entry.text;
    // Reached by a code within 1 to 95 that has no entry in the table.
    return "Reserved result code of the audio kit. ";
}

} // namespace AudioKit

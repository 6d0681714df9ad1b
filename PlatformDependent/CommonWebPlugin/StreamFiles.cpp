/*
 * Offers each file of a loaded stream to the opener and collects the names that opened; an entry
 * that fails is reported and the loop goes on.
 */
#include "PlatformDependent/CommonWebPlugin/StreamFiles.h"

#include "PlatformDependent/CommonWebPlugin/DuzadWebStream.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

std::vector<std::string> OpenStreamFiles(DuzadWebStream& stream, MemoryStreamOpener& opener)
{
    std::vector<std::string> names;
    FileStream* files = stream.GetFileStream();
    // Callers cannot tell these cases from an archive whose entries all failed, since both give an
    // empty list.
    if (!stream.CanBeLoaded() || stream.IsFailed() || files == nullptr)
        return names;
    for (const StreamFileEntry& entry : files->GetFiles())
    {
        if (opener.OpenMemoryStream(entry.name, entry.blocks, size_t(entry.start), files->GetTotalSize()))
            names.push_back(entry.name);
        else
            ErrorString(FormatString("Could not open the streamed file '%s'", entry.name.c_str()).c_str());
    }
    return names;
}

// The request a script's new WWW makes: what DovedArizez.WWW::InitWWW hands
// to WWW::Create.
#pragma once

#include "Runtime/Export/WWW/WWW.h"

#include <string>

typedef struct _MonoArray MonoArray;
typedef struct _MonoString MonoString;

struct ScriptDownloadRequest
{
    std::string url;
    // The post data's bytes (inside the managed array) and its length: no
    // data gives -1, an empty array 0 (both make a plain GET).
    const void* data = nullptr;
    int length = -1;
    // Names and values alternate in the script's array; a later equal name
    // replaces the earlier value and an odd last element is ignored. Zero
    // characters are kept, so the download layer refuses such a field.
    WWWHeaders headers;
};
ScriptDownloadRequest MakeScriptDownloadRequest(MonoString* url, MonoArray* postData, MonoArray* headers);

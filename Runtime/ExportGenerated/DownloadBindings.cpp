// DovedArizez.WWW and TextAsset: a script's download (its request, state,
// bytes, and the texture and audio clip made from them) and the contents of
// a text asset.
//
// The managed WWW object holds one reference to its engine download in its
// first field, from InitWWW until DestroyWWW (its dispose and finaliser;
// the finaliser's release waits for the main thread).
#include "Runtime/ExportGenerated/DownloadBindings.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/ExportGenerated/BindingHelpers.h"
#include "Runtime/ExportGenerated/BindingUnits.h"
#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MainThreadReleaseQueue.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <string>

namespace
{

const char kDisposed[] = "WWW class has already been disposed.";

WWW*& DownloadOf(MonoObject* self)
{
    return *reinterpret_cast<WWW**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
}

// A script string as engine text with any zero units kept as zero bytes, so
// that the download layer sees (and refuses) a header that holds one; the
// runtime's own conversion would end the text there.
std::string TextKeepingZeros(MonoString* text)
{
    if (text == nullptr)
        return std::string();
    const int length = mono_string_length(text);
    const mono_unichar2* units = mono_string_chars(text);
    int start = 0;
    std::string result;
    for (int i = 0; i <= length; ++i)
    {
        if (i < length && units[i] != 0)
            continue;
        if (i > start)
            result += MonoStringToCpp(mono_string_new_utf16(mono_domain_get(), units + start, i - start));
        if (i < length)
            result.push_back('\0');
        start = i + 1;
    }
    return result;
}

// The download of a reading call, or null with the disposed exception
// recorded.
WWW* LiveDownloadOrRecord(MonoObject* self)
{
    WWW* www = self != nullptr ? DownloadOf(self) : nullptr;
    if (www == nullptr)
        RecordManagedException(
            MakeManagedException(nullptr, "System", "NullReferenceException", "%s", kDisposed));
    return www;
}

// The check of the three data calls: a live download whose data is not only
// an asset bundle.
WWW* DataDownloadOrRecord(MonoObject* self)
{
    WWW* www = LiveDownloadOrRecord(self);
    if (www != nullptr && www->GetType() == 2)
    {
        ErrorString("WWWCached data can only be accessed using the assetBundle property!");
        return nullptr;
    }
    return www;
}

void WWW_InitWWW(MonoObject* self, MonoString* url, MonoArray* postData, MonoArray* headers)
{
    if (self == nullptr)
        return;
    const ScriptDownloadRequest request = MakeScriptDownloadRequest(url, postData, headers);
    WWW* www = WWW::Create(request.url.c_str(), request.data, request.length, request.headers);
    DownloadOf(self) = www;
    if (www != nullptr)
        www->Retain();
}

void WWW_DestroyWWW(MonoObject* self, ScriptingBool cancel)
{
    if (self == nullptr)
        return;
    WWW*& www = DownloadOf(self);
    if (www == nullptr)
        return;
    WWW* download = www;
    www = nullptr;
    if (ToBool(cancel))
    {
        download->Cancel();
        download->Release();
        return;
    }
    // The finaliser's call, on the runtime's finaliser thread: downloads are
    // main-thread objects, so the player loop releases it there.
    GetMainThreadReleaseQueue().Push(kMainThreadReleaseDownload, download,
                                     [](void* handle) { static_cast<WWW*>(handle)->Release(); });
}

MonoString* WWW_get_url(MonoObject* self)
{
    ManagedExceptionOnExit raise;
    WWW* www = LiveDownloadOrRecord(self);
    return www != nullptr ? ScriptingStringNew(www->GetUrl()) : nullptr;
}

ScriptingBool WWW_get_isDone(MonoObject* self)
{
    ManagedExceptionOnExit raise;
    WWW* www = LiveDownloadOrRecord(self);
    return www != nullptr ? FromBool(www->IsDone()) : 0;
}

MonoString* WWW_get_error(MonoObject* self)
{
    ManagedExceptionOnExit raise;
    WWW* www = LiveDownloadOrRecord(self);
    const char* error = www != nullptr ? www->GetError() : nullptr;
    return error != nullptr ? ScriptingStringNew(error) : nullptr;
}

MonoString* WWW_get_responseHeadersString(MonoObject* self)
{
    ManagedExceptionOnExit raise;
    WWW* www = LiveDownloadOrRecord(self);
    return www != nullptr ? ScriptingStringNew(www->GetResponseHeaders().c_str()) : nullptr;
}

MonoArray* WWW_get_bytes(MonoObject* self)
{
    ManagedExceptionOnExit raise;
    WWW* www = DataDownloadOrRecord(self);
    if (www == nullptr)
        return nullptr;
    if (www->GetSecurityPolicy() != 1)
    {
        RecordManagedException(MakeManagedException(nullptr, "System.Security", "SecurityException", "%s",
                                                    "No valid crossdomain policy available to allow access"));
        return nullptr;
    }
    const bool finished = www->IsDownloadComplete();
    const size_t size = finished ? www->GetSize() : 0;
    MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), size);
    if (size > 0 && www->GetData() != nullptr)
        std::memcpy(mono_array_addr(bytes, char, 0), www->GetData(), size);
    return bytes;
}

MonoObject* WWW_GetTexture(MonoObject* self, ScriptingBool markNonReadable)
{
    ManagedExceptionOnExit raise;
    WWW* www = DataDownloadOrRecord(self);
    if (www == nullptr)
        return nullptr;
    Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCode, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    // Before the end the texture holds the error picture.
    if (!www->IsDownloadComplete())
        LoadImageIntoTexture(*texture, nullptr, 0, false, false);
    else
    {
        LoadImageIntoTexture(*texture, www->GetData(), www->GetSize(), false, ToBool(markNonReadable));
        if (www->GetSecurityPolicy() != 1)
            texture->SetIsReadable(false);
    }
    return GetManagedWrapper(texture);
}

MonoObject* WWW_GetAudioClip(MonoObject* self, ScriptingBool threeD, ScriptingBool stream, int audioType)
{
    ManagedExceptionOnExit raise;
    WWW* www = DataDownloadOrRecord(self);
    if (www == nullptr)
        return nullptr;
    AudioClip* clip = AudioClip::CreateFromWWW(www, ToBool(threeD), ToBool(stream), audioType);
    return clip != nullptr ? GetManagedWrapper(clip) : nullptr;
}

// TextAsset ------------------------------------------------------------

MonoString* TextAsset_get_text(MonoObject* self)
{
    TextAsset* asset = GetNativeOrRaiseNull<TextAsset>(self);
    // The text ends at its first zero byte.
    return ScriptingStringNew(asset->GetScriptText().c_str());
}

MonoArray* TextAsset_get_bytes(MonoObject* self)
{
    TextAsset* asset = GetNativeOrRaiseNull<TextAsset>(self);
    const std::string& text = asset->GetScriptText();
    MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), text.size());
    if (!text.empty())
        std::memcpy(mono_array_addr(bytes, char, 0), text.data(), text.size());
    return bytes;
}

} // namespace

ScriptDownloadRequest MakeScriptDownloadRequest(MonoString* url, MonoArray* postData, MonoArray* headers)
{
    ScriptDownloadRequest request;
    request.url = ScriptingStringToCpp(url);
    const size_t count = headers != nullptr ? mono_array_length(headers) : 0;
    for (size_t i = 0; i + 1 < count; i += 2)
        request.headers[TextKeepingZeros(mono_array_get(headers, MonoString*, i))] =
            TextKeepingZeros(mono_array_get(headers, MonoString*, i + 1));
    if (postData != nullptr)
    {
        request.length = int(mono_array_length(postData));
        request.data = request.length > 0 ? mono_array_addr(postData, char, 0) : nullptr;
    }
    return request;
}

void AppendDownloadBindings(std::vector<InternalCallBinding>& out)
{
    out.push_back(Bind("WWW", "InitWWW", &WWW_InitWWW));
    out.push_back(Bind("WWW", "DestroyWWW", &WWW_DestroyWWW));
    out.push_back(Bind("WWW", "get_url", &WWW_get_url));
    out.push_back(Bind("WWW", "get_isDone", &WWW_get_isDone));
    out.push_back(Bind("WWW", "get_error", &WWW_get_error));
    out.push_back(Bind("WWW", "get_responseHeadersString", &WWW_get_responseHeadersString));
    out.push_back(Bind("WWW", "get_bytes", &WWW_get_bytes));
    out.push_back(Bind("WWW", "GetTexture", &WWW_GetTexture));
    out.push_back(Bind("WWW", "GetAudioClip", &WWW_GetAudioClip));
    out.push_back(Bind("TextAsset", "get_text", &TextAsset_get_text));
    out.push_back(Bind("TextAsset", "get_bytes", &TextAsset_get_bytes));
}

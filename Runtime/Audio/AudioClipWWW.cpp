// Clips from downloads: the audio type from the URL, the kit sound over the
// download's bytes and the four file callbacks the kit reads them through.
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/WWWAudioCallbacks.h"
#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace
{
const char* const kClipSourceFile = "Runtime/Audio/AudioClip";
const unsigned kDecodeBufferSize = 16384;
} // namespace

// One per opened kit file.
struct WWWAudioReadRecord
{
    uint32_t reserved;
    WWW* www;
    // Offset of the next byte to read, moved by reads and seeks.
    uint32_t position;
    // The size reported to the kit at open. It is not updated as more bytes arrive, and it is the
    // upper limit for seeks.
    uint32_t estimatedSize;
};

// Opens a download as if it were a file and makes the record that read and seek work on and close
// deletes.
AudioKit::Result WWWAudioOpen(const char* name, int, unsigned* fileSize, void** handle, void** userData)
{
    if (name == nullptr || fileSize == nullptr || handle == nullptr || userData == nullptr)
        return AudioKit::kErrInvalidParam;
    // The name is not text: CreateSoundFromWWW passes the WWW pointer itself in its place.
    WWW* www = reinterpret_cast<WWW*>(const_cast<char*>(name));
    // Held while size and progress are read, so each way out from here has to unlock.
    www->LockPartialData();
    const size_t arrived = www->GetPartialSize();
    if (arrived == 0)
    {
        www->UnlockPartialData();
        return AudioKit::kErrNotReady;
    }
    const double progress = www->GetProgress();
    // Scales the bytes so far up to the whole: 25000 bytes at progress 0.25 give 100000. With no
    // progress known, the largest 32-bit size stands in.
    double estimate = progress > 0.0 ? double(arrived) * (1.0 / progress) : double(UINT32_MAX);
    // Limited before the cast, because converting a double outside the range of unsigned is
    // undefined.
    estimate = std::min(estimate, double(UINT32_MAX));
    *fileSize = unsigned(estimate);
    *handle = www;
    *userData = new WWWAudioReadRecord{0, www, 0, unsigned(estimate)};
    www->UnlockPartialData();
    return AudioKit::kOk;
}

// Ends the life of the record made by the open. The download itself is not released here.
AudioKit::Result WWWAudioClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return AudioKit::kErrInvalidParam;
    delete static_cast<WWWAudioReadRecord*>(userData);
    return AudioKit::kOk;
}

AudioKit::Result WWWAudioRead(void* handle, void* buffer, unsigned bytes, unsigned* bytesRead, void* userData)
{
    WWWAudioReadRecord* record = static_cast<WWWAudioReadRecord*>(userData);
    if (handle == nullptr || record == nullptr || bytesRead == nullptr)
        return AudioKit::kErrInvalidParam;
    *bytesRead = 0;
    WWW* www = static_cast<WWW*>(handle);
    www->LockPartialData();
    const size_t arrived = www->GetPartialSize();
    // A seek may go past the bytes that have arrived. With 3000 there and position 4000 the kit is
    // told to wait; the check also keeps the subtraction below from wrapping.
    if (arrived < record->position)
    {
        www->UnlockPartialData();
        return AudioKit::kErrNotReady;
    }
    // With 5000 bytes arrived, position 4000 and 4096 requested, 1000 are copied, the position
    // becomes 5000 and the result is kErrFileEof.
    const unsigned n = unsigned(std::min<size_t>(arrived - record->position, bytes));
    if (n > 0)
        std::memcpy(buffer, www->GetPartialData() + record->position, n);
    *bytesRead = n;
    record->position += n;
    www->UnlockPartialData();
    // Short of the request is the end of the bytes so far, whether or not the
    // download goes on: the kit reads on while it holds less than the file
    // size the open estimated.
    return n < bytes ? AudioKit::kErrFileEof : AudioKit::kOk;
}

// Only moves the record's position; whether bytes have arrived there is left to the next read.
AudioKit::Result WWWAudioSeek(void* handle, unsigned position, void* userData)
{
    WWWAudioReadRecord* record = static_cast<WWWAudioReadRecord*>(userData);
    if (handle == nullptr || record == nullptr)
        return AudioKit::kErrInvalidParam;
    WWW* www = static_cast<WWW*>(handle);
    AudioClip* clip = www->GetAudioClip();
    // A streaming clip refuses each seek. Otherwise positions up to and including the estimated
    // size are accepted.
    if ((clip != nullptr && clip->IsWWWStreaming()) || position > record->estimatedSize)
        return AudioKit::kErrFileCouldNotSeek;
    record->position = position;
    return AudioKit::kOk;
}

int AudioClip::AudioTypeFromURL(const std::string& url)
{
    // Only the part after the last slash counts, so a dot in a folder name is not mistaken for an
    // extension: "v1.2/song" has none, while "v1.2/Song.MP3" gives "mp3".
    const size_t slash = url.rfind('/');
    const std::string last = slash == std::string::npos ? url : url.substr(slash + 1);
    const size_t dot = last.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : last.substr(dot + 1);
    // The unsigned char parameter matters, since tolower is undefined for negative values other
    // than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == "mp2" || extension == "mp3")
        return AudioKit::kSoundTypeMpeg;
    if (extension == "wav")
        return AudioKit::kSoundTypeWav;
    if (extension == "it")
        return AudioKit::kSoundTypeIt;
    if (extension == "xm")
        return AudioKit::kSoundTypeXm;
    if (extension == "s3m")
        return AudioKit::kSoundTypeS3m;
    if (extension == "mod")
        return AudioKit::kSoundTypeMod;
    return 0;
}

// A type given by the caller wins over the URL. True means that the type was settled and the
// download taken, not that LoadSound succeeded.
bool AudioClip::InitFromWWW(WWW* www, bool stream, int audioType)
{
    if (www == nullptr)
        return false;
    m_WWW = www;
    m_Type = audioType != 0 ? audioType : AudioTypeFromURL(www->GetUrl() != nullptr ? www->GetUrl() : "");
    if (m_Type == 0)
    {
        LogMessageString(std::string("Unable to determine the audio type from the URL (") +
                             (www->GetUrl() != nullptr ? www->GetUrl() : "") + ") . Please specify the type.",
                         0, kClipSourceFile, 0, kLogModeError, GetInstanceID(), 0);
        // No reference has been taken yet, so the pointer is dropped without a release.
        m_WWW = nullptr;
        return false;
    }
    // The clip is linked to the download, and the streaming flag set, before LoadSound, because
    // WWWAudioSeek reaches the flag through that link.
    www->SetAudioClip(this);
    www->Retain();
    m_WWWStreaming = stream;
    m_Downloaded = true;
    LoadSound();
    return true;
}

AudioClip* AudioClip::CreateFromWWW(WWW* www, bool threeD, bool stream, int audioType)
{
    if (www == nullptr)
        return nullptr;
    AudioClip* clip =
        static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->Reset();
    // Set before InitFromWWW, which already loads the sound.
    clip->m_3D = threeD;
    if (!clip->InitFromWWW(www, stream, audioType))
    {
        // The clip was produced here and nobody else has it yet, so a failed start deletes it.
        DeleteObjectWithLabel(clip);
        return nullptr;
    }
    return clip;
}

AudioKit::Sound* AudioManager::CreateSoundFromWWW(WWW* www, bool threeD, int type, int format, int frequency,
                                                  int channels, bool streaming)
{
    if (m_System == nullptr || www == nullptr)
        return nullptr;
    unsigned mode = AudioKit::kModeSoftware | (threeD ? AudioKit::kMode3D : AudioKit::kMode2D) |
                    (streaming ? AudioKit::kModeCreateStream : AudioKit::kModeCreateSample) |
                    AudioKit::kModeLoopNormal | AudioKit::kMode3DCustomRolloff;
    // MPEG data is searched for its start, while other types skip tags; raw data is also opened as
    // raw.
    if (type == AudioKit::kSoundTypeMpeg)
        mode |= AudioKit::kModeMpegSearch;
    else
        mode |= AudioKit::kModeIgnoreTags | (type == AudioKit::kSoundTypeRaw ? AudioKit::kModeOpenRaw : 0u);
    AudioKit::CreateSoundExInfo info;
    // Fields not set below are handed over as zero or null.
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    info.decodeBufferSize = kDecodeBufferSize;
    info.suggestedSoundType = type;
    info.format = format;
    info.defaultFrequency = frequency;
    info.numChannels = channels;
    // The callbacks do not use this value: they get the download as the name or handle, and their
    // own record as user data.
    info.userData = www;
    info.userOpen = WWWAudioOpen;
    info.userClose = WWWAudioClose;
    info.userRead = WWWAudioRead;
    info.userSeek = WWWAudioSeek;
    AudioKit::Sound* sound = nullptr;
    const AudioKit::Result result =
        m_System->createSound(reinterpret_cast<const char*>(www), mode, &info, &sound);
    // Success without a sound counts as a failure too and is stored as an internal error, so a
    // null result from here on leaves an error code.
    if (result != AudioKit::kOk || sound == nullptr)
    {
        StoreError(result != AudioKit::kOk ? result : AudioKit::Result(AudioKit::kErrInternal));
        return nullptr;
    }
    // Created with normal looping, then switched off, so the sound is handed out as non-looping.
    sound->setMode(AudioKit::kModeLoopOff);
    return sound;
}

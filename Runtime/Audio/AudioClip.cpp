/*
 * Turns a clip's audio data into AudioKit sounds and hands out channels that play them. The data
 * comes from a download, a script, a resource file or bytes held in memory, tested in that order
 * wherever a sound is created or described. Loading ends in LoadSound, which creates the sound
 * through the AudioManager and reads the real format back into the clip. Samples share one sound
 * among their plays, while software streams other than streamed downloads keep a list of sound and
 * channel pairs that CreateChannel reuses or extends. m_Sound then only points at a sound owned by
 * that list, so release goes through ReleaseSounds, which knows which of the two owns it.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <sys/stat.h>

namespace
{
const char* const kSourceFile = "Runtime/Audio/AudioClip_FMOD";
// The bit of the after-load modes of a threaded load (kDidLoadThreaded).
const int kAfterLoadThreaded = 2;

// Decides how a clip kept compressed in memory is created: the types listed here become compressed
// samples, while any other type, such as Ogg Vorbis, is played as a stream over the bytes in
// memory and so needs those bytes for as long as the sound lives.
bool CompressedSampleType(int type)
{
    switch (type)
    {
    case AudioKit::kSoundTypeAiff:
    case AudioKit::kSoundTypeGcAdpcm:
    case AudioKit::kSoundTypeIt:
    case AudioKit::kSoundTypeMod:
    case AudioKit::kSoundTypeMpeg:
    case AudioKit::kSoundTypeS3m:
    case AudioKit::kSoundTypeWav:
    case AudioKit::kSoundTypeXm:
    case AudioKit::kSoundTypeXma:
        return true;
    default:
        return false;
    }
}
} // namespace

// Type and format start at 0, which ReadSoundFormat takes as not yet known and fills from the
// first sound created. m_NotReady stays nonzero until LoadSound has succeeded once.
AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Format(0), m_Type(0), m_3D(true), m_UseHardware(false), m_Stream(0), m_Frequency(0),
      m_Channels(0), m_BitsPerSample(0), m_ResourceOffset(0), m_ResourceSize(0), m_Sound(nullptr), m_NotReady(3),
      m_SoundIsCurrent(false), m_ScriptCreated(false), m_ScriptStream(false), m_ScriptSampleCount(0),
      m_ScriptDomain(nullptr), m_ReaderMethod(nullptr), m_SetPositionMethod(nullptr), m_WWW(nullptr),
      m_WWWStreaming(false), m_Downloaded(false)
{
}

AudioClip::~AudioClip()
{
    // The sounds go before the download, since a streamed one may still be reading from it. They
    // also carry a pointer to this clip as user data, so none may outlive it.
    ReleaseSounds();
    if (m_WWW != nullptr)
    {
        // The download's pointer back to this clip is cleared before the reference is given up, so
        // that a download which lives on is not left with a dangling clip.
        m_WWW->SetAudioClip(nullptr);
        m_WWW->Release();
        m_WWW = nullptr;
    }
}

void AudioClip::RegisterClass()
{
    if (!IsClassRegistered(NamedObject::kClassID))
        NamedObject::RegisterClass();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "AudioClip", sizeof(AudioClip), ProduceObject<AudioClip>,
                          false);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void AudioClip::ReadStreamedInfo(BinaryReadTransfer& transfer)
{
    transfer.ArmResourceImage(kResourceImageStreamed);
    StreamedResource info;
    if (transfer.ReadStreamedResourceInfo(info))
    {
        m_ResourceOffset = info.offset;
        m_ResourceSize = info.size;
        m_ResourcePath = info.path;
    }
    // Audio now comes from the file range, so bytes left from an earlier load are dropped. It is
    // the non-empty path that makes CreateSound, GetSoundMode and GetSoundInfo take the file
    // route.
    m_AudioData.clear();
}

void AudioClip::AfterLoad(int mode)
{
    NamedObject::AfterLoad(mode);
    // With the threaded bit set (mode 2 or 3, for instance) the sound is left to
    // AfterLoadThreaded; with mode 1 it is created here.
    if ((mode & kAfterLoadThreaded) == 0)
        LoadSound();
}

void AudioClip::AfterLoadThreaded()
{
    LoadSound();
}

// The branches must test the sources in the same order as CreateSound, or a sound would be opened
// with flags meant for another source. The last branch covers plain in-memory data, which becomes
// an ordinary sample.
unsigned AudioClip::GetSoundMode() const
{
    unsigned mode = AudioKit::kMode3DCustomRolloff | AudioKit::kModeMpegSearch | AudioKit::kModeLoopNormal |
                    (m_3D ? AudioKit::kMode3D : AudioKit::kMode2D);
    if (m_WWW != nullptr)
        mode |= AudioKit::kModeSoftware | AudioKit::kModeCreateStream;
    else if (m_ScriptCreated)
        mode |= AudioKit::kModeSoftware | AudioKit::kModeOpenUser | (m_ScriptStream ? AudioKit::kModeCreateStream : 0);
    else if (!m_ResourcePath.empty())
        mode |= AudioKit::kModeSoftware | AudioKit::kModeCreateStream;
    else if (m_Stream == kCompressedInMemory && CompressedSampleType(m_Type))
        mode |= AudioKit::kModeSoftware | AudioKit::kModeOpenMemory | AudioKit::kModeCreateCompressedSample;
    else if (m_Stream == kCompressedInMemory)
        mode |= AudioKit::kModeSoftware | AudioKit::kModeOpenMemory | AudioKit::kModeCreateStream;
    else
        mode |= AudioKit::kModeSoftware | AudioKit::kModeOpenMemory;
    return mode;
}

// For in-memory data the length is the current size of m_AudioData, so this has to be called while
// the clip still holds its bytes. For a script clip it is a byte count of float samples: 2
// channels and 44100 samples give 2 * 44100 * 4 = 352800.
AudioKit::CreateSoundExInfo AudioClip::GetSoundInfo()
{
    AudioKit::CreateSoundExInfo info;
    std::memset(&info, 0, sizeof info);
    info.size = sizeof info;
    info.suggestedSoundType = m_Type;
    info.format = m_Format;
    info.length = unsigned(m_AudioData.size());
    info.defaultFrequency = m_Frequency;
    info.numChannels = m_Channels;
    info.userData = this;
    if (m_ScriptCreated)
    {
        // InitFromScript checked that this fits 32 bits.
        info.length = unsigned(uint64_t(m_Channels) * m_ScriptSampleCount * 4u);
        info.format = AudioKit::kSoundFormatPcmFloat;
        info.pcmReadCallback = ReadFromScript;
        info.pcmSetPosCallback = SetPositionFromScript;
    }
    else if (!m_ResourcePath.empty())
    {
        info.length = m_ResourceSize;
        info.fileOffset = m_ResourceOffset;
    }
    return info;
}

// The range may end exactly at the end of the file: offset 1000 and size 500 pass with a file of
// 1500 bytes and fail with 1499. The sum is taken in 64 bits so that it cannot wrap around and
// pass by mistake. A file that cannot be examined fails with the same message.
bool AudioClip::CheckResourceWindow() const
{
    struct stat status;
    if (stat(m_ResourcePath.c_str(), &status) != 0 ||
        uint64_t(m_ResourceOffset) + uint64_t(m_ResourceSize) > uint64_t(status.st_size))
    {
        LogMessageString("The audio clip '" + std::string(GetName()) + "' lies outside its resource file '" +
                             m_ResourcePath + "'",
                         0, kSourceFile, 0, kLogModeError, GetInstanceID(), 0);
        return false;
    }
    return true;
}

// Overwrites m_Sound without releasing what it held, and sets it to null on failure. A caller must
// first have released the old sound or have it stored in m_StreamInstances, or it leaks.
AudioKit::Sound* AudioClip::CreateSound()
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::Sound* sound = nullptr;
    if (manager == nullptr)
        sound = nullptr;
    else if (m_WWW != nullptr)
    {
        // A sample waits for the whole download; a stream starts at once.
        if (m_WWWStreaming || m_WWW->GetProgress() == 1.0f)
            sound = manager->CreateSoundFromWWW(m_WWW, m_3D, m_Type, m_Format, m_Frequency, m_Channels,
                                                m_WWWStreaming);
    }
    else if (m_ScriptCreated)
        sound = manager->CreateSound(GetName(), GetSoundInfo(), GetSoundMode(), m_UseHardware);
    else if (m_ResourcePath.empty())
    {
        if (m_AudioData.empty())
            sound = nullptr;
        else
        {
            // The mode also decides the fate of the bytes: a stream keeps reading m_AudioData
            // while it plays, so its bytes must stay. Swapping with an empty vector gives the
            // memory back, which clear() would not do.
            const unsigned mode = GetSoundMode();
            sound = manager->CreateSound(reinterpret_cast<const char*>(m_AudioData.data()), GetSoundInfo(), mode,
                                         m_UseHardware);
            // A sample holds its own copy: the file bytes go, but only once the
            // sound exists, so a failed creation can be retried after a restart.
            if (sound != nullptr && (mode & AudioKit::kModeCreateStream) == 0)
                std::vector<UInt8>().swap(m_AudioData);
        }
    }
    else if (CheckResourceWindow())
        sound = manager->CreateSound(m_ResourcePath.c_str(), GetSoundInfo(), GetSoundMode(), m_UseHardware);
    m_Sound = sound;
    return sound;
}

// Needs a non-null m_Sound. Type and format are only filled in when still 0, but the frequency and
// the 3D flag are always replaced by what the sound reports.
void AudioClip::ReadSoundFormat()
{
    int type = 0, format = 0, channels = 0, bits = 0;
    m_Sound->getFormat(&type, &format, &channels, &bits);
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    // A stream's sound may already be read on the stream thread, which reads
    // the channel count: a clip whose format is already known (made by a
    // script) keeps its fields untouched.
    if (m_Channels != channels)
        m_Channels = channels;
    if (m_BitsPerSample != bits)
        m_BitsPerSample = bits;
    float frequency = 0.0f, volume = 0.0f, pan = 0.0f;
    int priority = 0;
    m_Sound->getDefaults(&frequency, &volume, &pan, &priority);
    m_Frequency = int(frequency);
    unsigned mode = 0;
    m_Sound->getMode(&mode);
    m_3D = (mode & AudioKit::kMode3D) != 0;
}

// Returns false when no sound could be made, for example while a sample's download is incomplete.
// The clip is then left without sounds, and a later call tries again.
bool AudioClip::LoadSound()
{
    // Both load hooks run for a loaded clip; the second keeps the first's sound.
    if (m_SoundIsCurrent && (m_Sound != nullptr || !m_StreamInstances.empty()))
        return true;
    ReleaseSounds();
    if (CreateSound() == nullptr)
        return false;
    m_NotReady = 0;
    const bool stream = IsStream();
    // A streamed download makes a fresh sound for every play instead.
    const bool streamedDownload = m_WWW != nullptr && m_WWWStreaming;
    // The first instance starts with a null channel, which CreateChannel sees as free, so the
    // first play uses the sound made here.
    if (stream && !m_UseHardware && !streamedDownload)
        m_StreamInstances.push_back(StreamInstance{m_Sound, AudioKit::Channel()});
    ReadSoundFormat();
    // A hardware stream's sound served only to read the format, so it is released after
    // ReadSoundFormat, which dereferences it. CreateChannel makes a new one for each play.
    if (stream && m_UseHardware)
    {
        m_Sound->release();
        m_Sound = nullptr;
    }
    m_SoundIsCurrent = true;
    return true;
}

void AudioClip::ReleaseSounds()
{
    // When the list has entries, m_Sound is one of their sounds or null. Releasing it as well
    // would free the same sound twice, hence the two separate branches.
    if (m_StreamInstances.empty())
    {
        if (m_Sound != nullptr)
            m_Sound->release();
    }
    else
    {
        for (StreamInstance& instance : m_StreamInstances)
        {
            if (!instance.channel.isNull())
                instance.channel.stop();
            if (instance.sound != nullptr)
                instance.sound->release();
        }
        m_StreamInstances.clear();
    }
    m_Sound = nullptr;
    m_SoundIsCurrent = false;
}

// Returns a null channel when there is no manager or the play fails. A sample plays its one shared
// sound again, whereas each kind of stream needs a sound that no other play is reading.
AudioKit::Channel AudioClip::CreateChannel()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return AudioKit::Channel();
    AudioKit::Channel channel;
    if (!IsStream())
        channel = manager->PlaySound(m_Sound, true);
    else if (m_WWW != nullptr && m_WWWStreaming)
    {
        // Each play reads the download from its start through a sound of its own.
        if (m_Sound != nullptr)
            m_Sound->release();
        m_Sound = nullptr;
        CreateSound();
        channel = manager->PlaySound(m_Sound, true);
    }
    else if (m_UseHardware)
    {
        if (m_Sound != nullptr)
            m_Sound->release();
        // Cleared first because the creation below is skipped when the clip has neither a path nor
        // bytes, and the released pointer must not remain.
        m_Sound = nullptr;
        const char* source =
            m_ResourcePath.empty() ? reinterpret_cast<const char*>(m_AudioData.data()) : m_ResourcePath.c_str();
        if (!m_ResourcePath.empty() || !m_AudioData.empty())
            m_Sound = manager->CreateSound(source, GetSoundInfo(), GetSoundMode(), m_UseHardware);
        channel = manager->PlaySound(m_Sound, true);
    }
    else
    {
        bool found = false;
        for (StreamInstance& instance : m_StreamInstances)
        {
            m_Sound = instance.sound;
            // Both start as false, so an instance whose channel is null or no longer answers
            // counts as free. A paused one is still in use and is passed over.
            bool playing = false, paused = false;
            instance.channel.isPlaying(&playing);
            instance.channel.getPaused(&paused);
            if (playing || paused)
                continue;
            // The ended channel is replaced by a new one on the same instance;
            // the source that played it lets go of its channels first.
            if (AudioSource* owner = AudioSource::GetSourceFromChannel(instance.channel))
                owner->Stop();
            instance.channel = manager->PlaySound(instance.sound, true);
            // If the play fails, the instance keeps a null channel and the search moves on to the
            // next one; a later call can try it again.
            if (!instance.channel.isNull())
            {
                channel = instance.channel;
                found = true;
                break;
            }
        }
        // The list grows to the largest number of overlapping plays. With one instance from
        // loading, a second play during the first adds another; once the first has ended, a third
        // play takes over its instance.
        if (!found)
        {
            AudioKit::Sound* sound = CreateSound();
            if (sound == nullptr)
                return AudioKit::Channel();
            channel = manager->PlaySound(sound, true);
            if (!channel.isNull())
                m_StreamInstances.push_back(StreamInstance{sound, channel});
            else
            {
                sound->release();
                // CreateSound pointed m_Sound at the sound just released, so it is moved back to
                // one the list still owns.
                m_Sound = m_StreamInstances.empty() ? nullptr : m_StreamInstances.back().sound;
            }
        }
    }
    // The clip's current 3D flag is applied to every new channel, whatever mode its sound was
    // created with.
    if (!channel.isNull())
        channel.setMode(m_3D ? AudioKit::kMode3D : AudioKit::kMode2D);
    return channel;
}

// For a clip without a download the answer is true even if its sound could not be created. A
// downloaded sample gets its sound on the first query after progress reaches 1.0.
bool AudioClip::IsReadyToPlay()
{
    // Only downloaded clips wait for their data: each query tries again.
    if (m_WWW == nullptr)
        return true;
    if (m_Sound == nullptr && m_StreamInstances.empty())
        LoadSound();
    return m_Sound != nullptr || !m_StreamInstances.empty();
}

// LoadSound keeps a sound that is still marked current, so the old ones must have been released
// before this call. Clips that still hold their bytes or have a resource path skip the re-read.
void AudioClip::ReloadAfterRestart()
{
    // A sample's bytes were released once it was made: read them from the
    // clip's file again. A clip that lives in no file has nothing to re-read.
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (m_AudioData.empty() && m_ResourcePath.empty() && IsPersistent() && persistent != nullptr)
        persistent->ReloadFromDisk(this);
    LoadSound();
}

// Gives 0 when the query fails or there is no sound, as for a hardware stream that has loaded but
// not yet played.
unsigned AudioClip::GetSampleCount() const
{
    unsigned length = 0;
    if (m_Sound == nullptr || m_Sound->getLength(&length, AudioKit::kTimeUnitPcm) != AudioKit::kOk)
        return 0;
    return length;
}

// Measured in whole milliseconds, so 2500 becomes 2.5 seconds; 0 without a sound or when the query
// fails.
float AudioClip::GetLengthSeconds() const
{
    unsigned length = 0;
    if (m_Sound == nullptr || m_Sound->getLength(&length, AudioKit::kTimeUnitMs) != AudioKit::kOk)
        return 0.0f;
    return float(length) / 1000.0f;
}

size_t AudioClip::GetMemorySize() const
{
    unsigned soundSize = 0;
    if (m_Sound != nullptr)
        m_Sound->getMemoryInfo(0xFFFFFFFFu, 0, &soundSize, nullptr);
    switch (m_Stream)
    {
    case kDecompressOnLoad:
        return soundSize;
    case kCompressedInMemory:
        // Vorbis plays as a stream over the bytes the clip keeps, so both the bytes and the sound
        // count. Capacity is used because it is what the vector really occupies.
        if (m_Type == AudioKit::kSoundTypeOggVorbis)
            return m_AudioData.capacity() + soundSize;
        if (m_Type == AudioKit::kSoundTypeXma || m_Type == AudioKit::kSoundTypeGcAdpcm)
            return m_AudioData.capacity();
        return soundSize;
    // The figure is the sound system's stream buffer size, so it does not depend on the length of
    // the clip.
    case kStreamFromResource:
    {
        AudioManager* manager = GetAudioManagerPtr();
        unsigned size = 0, unit = 0;
        if (manager == nullptr || manager->GetSystem() == nullptr ||
            manager->GetSystem()->getStreamBufferSize(&size, &unit) != AudioKit::kOk)
            return 0;
        return size;
    }
    default:
        return 0;
    }
}

// The sound asset: the bytes of one audio file (or a window of the player's
// streamed resource file) with its format, made into an audio-kit sound and
// handed out as paused kit channels to the sources that play it.
//
// ClassID 83, version 4. Main thread only.
#pragma once

#include "External/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class WWW;

class AudioClip : public NamedObject
{
public:
    enum { kClassID = 83 };
    static const char* GetTypeString() { return "AudioClip"; }

    // m_Stream values.
    enum { kDecompressOnLoad = 0, kCompressedInMemory = 1, kStreamFromResource = 2 };

    AudioClip(MemoryLabel label, ObjectCreationMode mode);
    ~AudioClip() override;
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    void AfterLoad(int mode) override;
    // The second load hook (the threaded loader's): makes the sound as
    // AfterLoad does; whichever runs second keeps the sound already made.
    void AfterLoadThreaded() override;
    size_t GetMemorySize() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void WriteBinary(BinaryWriteTransfer& transfer) override;
    void ReadBinary(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeTransfer& transfer) override;

    bool LoadSound();
    void ReleaseSounds();
    // A new paused channel for a source; null when none could be made.
    AudioKit::Channel CreateChannel();
    bool IsReadyToPlay();
    void ReloadAfterRestart();

    unsigned GetSoundMode() const;
    AudioKit::CreateSoundExInfo GetSoundInfo();
    AudioKit::Sound* CreateSound();
    bool IsStream() const { return (GetSoundMode() & AudioKit::kModeCreateStream) != 0; }

    unsigned GetSampleCount() const;
    float GetLengthSeconds() const;
    int GetFrequency() const { return m_Frequency; }
    int GetChannelCount() const { return m_Channels; }
    int GetBitsPerSample() const { return m_BitsPerSample; }

    AudioKit::Sound* GetSound() const { return m_Sound; }
    size_t GetStreamInstanceCount() const { return m_StreamInstances.size(); }
    const std::vector<UInt8>& GetAudioData() const { return m_AudioData; }
    void SetAudioData(std::vector<UInt8> data)
    {
        m_AudioData = std::move(data);
        m_SoundIsCurrent = false;
    }
    const std::string& GetResourcePath() const { return m_ResourcePath; }
    uint32_t GetResourceOffset() const { return m_ResourceOffset; }
    uint32_t GetResourceSize() const { return m_ResourceSize; }
    void SetResource(const std::string& path, uint32_t offset, uint32_t size)
    {
        m_ResourcePath = path;
        m_ResourceOffset = offset;
        m_ResourceSize = size;
        m_SoundIsCurrent = false;
    }

    // Script-made clips: the samples come from the clip's managed reader
    // callback. False (logged, no sound) for bad sizes.
    bool InitFromScript(const std::string& name, int sampleCount, int channels, int frequency, bool threeD,
                        bool stream);
    void CacheScriptCallbacks();
    bool IsScriptCreated() const { return m_ScriptCreated; }
    // Kit callbacks of script-made clips; run on any thread.
    static AudioKit::Result ReadFromScript(AudioKit::Sound* sound, void* data, unsigned bytes);
    static AudioKit::Result SetPositionFromScript(AudioKit::Sound* sound, int subSound, unsigned position,
                                                  unsigned timeUnit);
    // Script sample access (main thread): frameCount interleaved frames from
    // or into samples, starting offset frames into the clip.
    void SetData(const float* samples, int frameCount, unsigned offset);
    void GetData(float* samples, int frameCount, unsigned offset);

    // Clips from downloads: the sound reads the download's bytes, as a
    // stream while they arrive or as a sample once all are there. False
    // (logged) when no audio type is given and the URL does not tell one.
    bool InitFromWWW(WWW* www, bool stream, int audioType);
    // The audio type of a URL's extension (lower-cased); 0 when unknown.
    static int AudioTypeFromURL(const std::string& url);
    // The native side of the script's WWW.GetAudioClip: a new clip over the
    // download, or null (a null download is a disposed one: the caller
    // raises kDisposedWWWMessage).
    static AudioClip* CreateFromWWW(WWW* www, bool threeD, bool stream, int audioType);
    static constexpr const char* kDisposedWWWMessage = "WWW class has already been disposed.";
    WWW* GetWWW() const { return m_WWW; }
    bool IsWWWStreaming() const { return m_WWWStreaming; }

    SInt32 m_Format;
    SInt32 m_Type;
    bool m_3D;
    bool m_UseHardware;
    int m_Stream;

private:
    void ReadSoundFormat();
    // False (reported) when the resource window does not lie inside its file.
    bool CheckResourceWindow() const;
    void ReadStreamedInfo(BinaryReadTransfer& transfer);

    struct StreamInstance
    {
        AudioKit::Sound* sound;
        AudioKit::Channel channel;
    };

    std::vector<UInt8> m_AudioData;
    int m_Frequency;
    int m_Channels;
    int m_BitsPerSample;
    uint32_t m_ResourceOffset;
    uint32_t m_ResourceSize;
    std::string m_ResourcePath;
    AudioKit::Sound* m_Sound;
    std::vector<StreamInstance> m_StreamInstances;
    SInt32 m_NotReady;
    // The sound was made from the current fields and nothing changed since:
    // a second load hook keeps it.
    bool m_SoundIsCurrent;
    // Script-made clips.
    bool m_ScriptCreated;
    bool m_ScriptStream;
    unsigned m_ScriptSampleCount;
    void* m_ScriptDomain;
    void* m_ReaderMethod;
    void* m_SetPositionMethod;
    // Clips from downloads (the clip holds one reference on the download).
    WWW* m_WWW;
    bool m_WWWStreaming;
    bool m_Downloaded;
};

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Format, "m_Format", 16);
    transfer.Transfer(m_Type, "m_Type", 16);
    transfer.Transfer(m_3D, "m_3D", 16);
    transfer.Transfer(m_UseHardware, "m_UseHardware", 16);
    transfer.Align();
    transfer.Transfer(m_Stream, "m_Stream", 16);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        m_SoundIsCurrent = false;
        m_ResourcePath.clear();
        m_ResourceOffset = 0;
        m_ResourceSize = 0;
        if (m_Stream == kStreamFromResource && transfer.HasResourceImage(kResourceImageStreamed))
        {
            ReadStreamedInfo(transfer);
            return;
        }
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
}

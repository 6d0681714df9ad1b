// cabinet_sound_replay: the cabinet sound road without scripts. A text trace
// of sound commands is played, 60 frames a second, through a pool of audio
// sources on the clips of a player data folder, and mixed onto the audio
// kit's WAV-file output (44100 Hz stereo), stepped exactly one frame's
// samples after each frame's audio update.
//
//   cabinet_sound_replay [--data <Data folder>] <trace> <out.wav>
//
// Trace lines (# starts a comment):
//   <frame> <clip> play        start the clip on a free source of the pool
//   <frame> <clip> stop        stop every source playing the clip
//   <frame> <clip> loop on     later plays of the clip loop, and playing ones
//   <frame> <clip> loop off    ... stop looping
//   <frame> end                the run ends at this frame (else one second
//                              after the last command)
// Clip names are the AudioClip names of the folder's "sharedassets0.assets"
// (the demo data of `make run` by default). Exits 0, or 1 with a message.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/Log.h"
#include "tools/playerdata/PlayerDataClasses.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const int kOutputRate = 44100;
const unsigned kFramesPerSecond = 60;
const unsigned kSamplesPerFrame = kOutputRate / kFramesPerSecond;
const size_t kPoolSize = 16;

struct Command
{
    long frame;
    std::string clip;
    enum Kind
    {
        kPlay,
        kStop,
        kLoopOn,
        kLoopOff,
        kEnd,
    } kind;
};

bool ReadTrace(const std::string& path, std::vector<Command>& commands, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot read the trace '" + path + "'";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string frameWord;
        if (!(words >> frameWord))
            continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        char* end = nullptr;
        const long frame = std::strtol(frameWord.c_str(), &end, 10);
        if (*end != 0 || frame < 0 || frame > 60L * 60 * 60)
        {
            error = where + "'" + frameWord + "' is not a frame number";
            return false;
        }
        if (!commands.empty() && frame < commands.back().frame)
        {
            error = where + "the frames go backwards";
            return false;
        }
        Command command{frame, "", Command::kEnd};
        std::string action, rest;
        words >> command.clip;
        if (command.clip == "end")
        {
            command.clip.clear();
            commands.push_back(command);
            continue;
        }
        words >> action;
        if (action == "play")
            command.kind = Command::kPlay;
        else if (action == "stop")
            command.kind = Command::kStop;
        else if (action == "loop" && (words >> rest) && (rest == "on" || rest == "off"))
            command.kind = rest == "on" ? Command::kLoopOn : Command::kLoopOff;
        else
        {
            error = where + "expected <frame> <clip> play|stop|loop on|loop off, or <frame> end";
            return false;
        }
        if (words >> rest)
        {
            error = where + "unexpected '" + rest + "'";
            return false;
        }
        commands.push_back(command);
    }
    return true;
}

// The clips of the data folder's shared assets, by name, with their sounds made.
bool LoadClips(const std::string& folder, std::map<std::string, AudioClip*>& clips, std::string& error)
{
    const std::string path = folder + "/sharedassets0.assets";
    // Music streams from the resource file beside the assets.
    ResourceImage* images[kResourceImageCount] = {nullptr, nullptr, nullptr};
    if (FileExists(path + ".resS"))
        images[kResourceImageStreamed] = new ResourceImage(path + ".resS", true);
    SerializedFile file;
    if (!file.OpenFile(path, images, 7168, 2, 0, 0))
    {
        error = "'" + path + "' is not a readable serialized file";
        return false;
    }
    std::vector<int32_t> ids;
    file.ListLoadableObjects(ids);
    for (int32_t id : ids)
    {
        if (file.GetClassID(id) != AudioClip::kClassID)
            continue;
        Object* object = nullptr;
        file.ReadObject(id, 0, kCreateObjectDefault, false, object, nullptr);
        AudioClip* clip = dynamic_pptr_cast<AudioClip>(object);
        if (clip == nullptr)
            continue;
        clip->AfterLoad(kDefaultAwakeFromLoad);
        clips[clip->GetName()] = clip;
    }
    return true;
}

// Opens the manager's kit system on the stepped WAV-file output.
bool StartOutput(AudioManager& audio, const std::string& wavPath, std::string& error)
{
    audio.AfterLoad(kDefaultAwakeFromLoad);
    AudioKit::System* system = audio.GetSystem();
    if (system == nullptr)
    {
        error = "the sound system did not start: " + audio.GetLastErrorString();
        return false;
    }
    audio.CloseSoundSystem();
    if (system->setOutput(AudioKit::kOutputWavFileManual) != AudioKit::kOk ||
        system->setWavOutput(wavPath.c_str(), false) != AudioKit::kOk ||
        system->setSoftwareFormat(kOutputRate, 2) != AudioKit::kOk || !audio.StartSoundSystem())
    {
        error = "cannot open the WAV output '" + wavPath + "': " + audio.GetLastErrorString();
        return false;
    }
    audio.AfterLoad(kDefaultAwakeFromLoad);
    return true;
}

int Replay(const std::string& dataFolder, const std::string& tracePath, const std::string& wavPath)
{
    std::vector<Command> commands;
    std::string error;
    if (!ReadTrace(tracePath, commands, error))
    {
        std::fprintf(stderr, "cabinet_sound_replay: %s\n", error.c_str());
        return 1;
    }

    AudioManager* audio =
        static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerByIndex(kAudioManager, audio);
    int status = 0;
    std::map<std::string, AudioClip*> clips;
    std::vector<AudioSource*> pool;
    if (!StartOutput(*audio, wavPath, error) || !LoadClips(dataFolder, clips, error))
        status = 1;
    for (const Command& command : commands)
        if (status == 0 && command.kind != Command::kEnd && clips.count(command.clip) == 0)
        {
            error = "the data folder has no clip named '" + command.clip + "'";
            status = 1;
        }
    if (status == 0)
    {
        for (size_t i = 0; i < kPoolSize; ++i)
        {
            GameObject* go = CreateGameObject("Sound player", "Transform", nullptr);
            AudioSource* source = static_cast<AudioSource*>(AddComponent(*go, AudioSource::kClassID));
            source->SetPlayOnAwake(false);
            pool.push_back(source);
        }
        long last = commands.empty() ? 0 : commands.back().frame + long(kFramesPerSecond);
        for (const Command& command : commands)
            if (command.kind == Command::kEnd)
                last = command.frame;
        std::map<std::string, bool> looping;
        size_t next = 0;
        for (long frame = 0; frame < last; ++frame)
        {
            for (; next < commands.size() && commands[next].frame == frame; ++next)
            {
                const Command& command = commands[next];
                AudioClip* clip = clips[command.clip];
                switch (command.kind)
                {
                case Command::kPlay:
                {
                    AudioSource* free = nullptr;
                    for (AudioSource* source : pool)
                        if (!source->IsPlaying())
                        {
                            free = source;
                            break;
                        }
                    if (free == nullptr)
                    {
                        std::fprintf(stderr, "cabinet_sound_replay: frame %ld: every source is busy, '%s' dropped\n",
                                     frame, command.clip.c_str());
                        break;
                    }
                    free->SetAudioClip(clip);
                    free->SetLoop(looping[command.clip]);
                    free->Play();
                    break;
                }
                case Command::kStop:
                    for (AudioSource* source : pool)
                        if (source->GetAudioClip() == clip)
                            source->Stop();
                    break;
                case Command::kLoopOn:
                case Command::kLoopOff:
                    looping[command.clip] = command.kind == Command::kLoopOn;
                    for (AudioSource* source : pool)
                        if (source->GetAudioClip() == clip && source->IsPlaying())
                            source->SetLoop(looping[command.clip]);
                    break;
                case Command::kEnd:
                    break;
                }
            }
            audio->Update();
            // A stepped mix runs faster than real time: give the stream thread
            // its pass over the streams, as a real frame's time would.
            audio->GetSystem()->waitStreamsIdle(1000);
            audio->GetSystem()->stepOutput(kSamplesPerFrame);
        }
    }
    if (status != 0)
        std::fprintf(stderr, "cabinet_sound_replay: %s\n", error.c_str());

    for (AudioSource* source : pool)
        DestroyGameObjectHierarchy(source->GetGameObject());
    for (auto& entry : clips)
        DeleteObjectWithLabel(entry.second);
    // Closing the output finishes the WAV file.
    SetManagerByIndex(kAudioManager, nullptr);
    DeleteObjectWithLabel(audio);
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    const char* const usage = "usage: cabinet_sound_replay [--data <Data folder>] <trace> <out.wav>\n";
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::fputs(usage, stdout);
        return 0;
    }
    std::string dataFolder = "build/demo/Data";
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--data" && i + 1 < argc)
            dataFolder = argv[++i];
        else
            arguments.push_back(argument);
    }
    if (arguments.size() != 2)
    {
        std::fputs(usage, stderr);
        return 2;
    }
    Object::RecordMainThread();
    RegisterPlayerDataClasses();
    InitializeManagerContext();
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    Behaviour::InitializeClass();
    int status = 1;
    {
        PathNamePersistentManager manager(0, 2);
        status = Replay(dataFolder, arguments[0], arguments[1]);
    }
    Behaviour::CleanupClass();
    Object::CleanupAllClasses();
    return status;
}

// Random bytes as an in-memory sound of every type the kit decodes: a decoder
// that refuses the bytes answers 25 (44 for a sound too large to hold), never
// anything else, and whatever is made can be read, locked, played and released.
#include "External/AudioKit/AudioKit.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace AudioKit;

// libsndfile 1.2.0 leaks the Vorbis header state of an Ogg file it fails to
// open (allocated in vorbis_info_init and never cleared); that is the library's
// and not something the kit can free.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

namespace {

System* TheSystem()
{
    static System* system = [] {
        System* s = nullptr;
        if (System_Create(&s) != kOk || s->setOutput(kOutputNoSoundManual) != kOk || s->init(16, 0, nullptr) != kOk)
            std::abort();
        return s;
    }();
    return system;
}

void Exercise(System* system, Sound* sound, bool stream)
{
    int type = 0, format = 0, channels = 0, bits = 0;
    sound->getFormat(&type, &format, &channels, &bits);
    unsigned length = 0;
    sound->getLength(&length, kTimeUnitPcm);
    sound->getLength(&length, kTimeUnitMs);
    unsigned bytes = 0;
    sound->getLength(&bytes, kTimeUnitPcmBytes);
    if (!stream && bytes > 0) {
        void *p1 = nullptr, *p2 = nullptr;
        unsigned l1 = 0, l2 = 0;
        if (sound->lock(bytes - 1, 64, &p1, &p2, &l1, &l2) == kOk)
            sound->unlock(p1, p2, l1, l2);
    }
    Channel ch;
    if (system->playSound(kChannelFree, sound, false, &ch) == kOk) {
        ch.setFrequency(96000.0f);
        for (int i = 0; i < 3; ++i) {
            system->waitStreamsIdle(2000);
            system->stepOutput(1024);
        }
    }
    sound->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    System* system = TheSystem();
    struct Try { int type; unsigned mode; };
    const Try tries[] = {
        {kSoundTypeUnknown, kModeCreateStream}, {kSoundTypeWav, kModeCreateSample}, {kSoundTypeAiff, kModeCreateSample},
        {kSoundTypeFlac, kModeCreateSample}, {kSoundTypeOggVorbis, kModeCreateSample},
        {kSoundTypeMpeg, kModeCreateCompressedSample}, {kSoundTypeIt, kModeCreateStream}, {kSoundTypeXm, kModeCreateStream},
        {kSoundTypeS3m, kModeCreateStream}, {kSoundTypeMod, kModeCreateStream | kModeLoopNormal},
        {kSoundTypeRaw, kModeCreateSample},
    };
    for (const Try& t : tries) {
        CreateSoundExInfo info{};
        info.size = sizeof(info);
        info.length = static_cast<unsigned>(size);
        info.suggestedSoundType = t.type;
        if (t.type == kSoundTypeRaw) {
            info.format = 1 + data[0] % 5;
            info.numChannels = 1 + data[size - 1] % 8;
            info.defaultFrequency = 22050;
        }
        Sound* sound = nullptr;
        const Result r = system->createSound(reinterpret_cast<const char*>(data), t.mode | kModeOpenMemory, &info, &sound);
        if (r == kOk) {
            if (!sound)
                std::abort();
            Exercise(system, sound, (t.mode & kModeCreateStream) != 0);
        } else if (r != kErrFormat && r != kErrMemory) {
            std::abort();   // a decoder failure must read as an unsupported format
        }
    }
    return 0;
}

// The kit system's voices: picking, freeing and starting them, and the calls
// of the channels that play them.
#include "External/AudioKit/SystemAccess.h"

#include <algorithm>
#include <cmath>

namespace AudioKit {

// ---- voices -------------------------------------------------------------

int SystemImpl::pickVoice(int channelIndex)
{
    // A given index is taken even when busy: its voice is cut off and its handles go stale. An
    // index at or past maxChannels yields -1, which the play calls report as kErrInvalidParam.
    if (channelIndex >= 0) {
        if (channelIndex >= maxChannels)
            return -1;
        if (voices[channelIndex].active)
            freeVoice(voices[channelIndex]);
        return channelIndex;
    }
    // The first idle voice wins at once; the steal candidate matters only when all are active.
    // Among (priority 128, serial 7), (200, 9) and (200, 4) the last is taken: 200 is the highest
    // number and 4 the older serial.
    int steal = -1;
    for (int i = 0; i < maxChannels; ++i) {
        const Voice& v = voices[i];
        if (!v.active)
            return i;
        // The least important voice: highest priority number, then the oldest.
        if (steal < 0 || v.priority > voices[steal].priority ||
            (v.priority == voices[steal].priority && v.serial < voices[steal].serial))
            steal = i;
    }
    freeVoice(voices[steal]);
    return steal;
}

// Ends a voice and makes its handles stale by advancing the generation. Settings such as volume
// stay behind until resetVoice clears them, so nothing should read them from an inactive voice.
void SystemImpl::freeVoice(Voice& v)
{
    v.active = false;
    v.gen = NextGen(v.gen);
    v.sound = nullptr;
    v.stream = nullptr;
    v.dsp = -1;
    v.userData = nullptr;
}

void SystemImpl::stopVoicesOfSound(Sound* sound)
{
    for (Voice& v : voices)
        if (v.active && v.sound == sound)
            freeVoice(v);
}

void SystemImpl::resetVoice(Voice& v)
{
    // Voice() would set the generation back to 1 and let old handles match again, so it is saved
    // first. A voice freed at generation 7 holds 8, and the handle made after this reset carries
    // 8.
    const uint32_t gen = v.gen;
    v = Voice();
    v.gen = gen;
    v.active = true;
    v.group = master;
    // The serial grows with every start, which is how pickVoice tells the older of two voices with
    // equal priority.
    v.serial = ++voiceSerial;
}

Result System::playSound(int channelIndex, Sound* sound, bool paused, Channel* channel)
{
    SystemImpl* s = m_Impl;
    if (!sound || !channel || channelIndex < kChannelFree)
        return kErrInvalidParam;
    *channel = Channel();
    const int channels = sound->getChannels();
    // The negated comparison refuses NaN along with zero and negative rates. The channel count
    // must fit the kMaxChannels gain tables of the voice.
    if (channels < 1 || channels > kMaxChannels || !(sound->getDefaultFrequency() > 0.0f))
        return kErrFormat;
    StateLock lock(*s);
    if (!s->initialised)
        return kErrUninitialized;
    // The sound's earlier voice is stopped before a voice is picked and before the stream starts
    // again, so two voices never share the decoder and the freed voice can be reused.
    StreamSource* stream = sound->stream();
    if (stream)
        s->stopVoicesOfSound(sound);   // one voice at a time plays a stream
    const int index = s->pickVoice(channelIndex);
    if (index < 0)
        return kErrInvalidParam;
    Voice& v = s->voices[index];
    // The reset must come before any field is set, since it overwrites the whole voice.
    s->resetVoice(v);
    v.sound = sound;
    if (stream) {
        v.stream = stream;
        // A stream supplies its own starting position; for other sounds the reset has already put
        // it at 0.
        v.position = static_cast<double>(stream->start());
    }
    v.srcChannels = channels;
    v.length = sound->getLengthFrames();
    v.frequency = sound->getDefaultFrequency();
    v.priority = sound->getDefaultPriority();
    const unsigned mode = sound->getDefaultMode();
    v.loop = (mode & kModeLoopNormal) != 0;
    v.is3D = (mode & kMode3D) != 0;
    v.paused = paused;
    // The mixer applies the gains table, not volume or pan, so the table has to be built before
    // the lock is released. The handle is made after the reset, from the voice's current
    // generation.
    s->recomputeGains(v);
    *channel = s->channelHandle(index);
    return kOk;
}

Result System::playDSP(int channelIndex, DSP dsp, bool paused, Channel* channel)
{
    SystemImpl* s = m_Impl;
    if (!channel || channelIndex < kChannelFree)
        return kErrInvalidParam;
    *channel = Channel();
    StateLock lock(*s);
    if (!s->initialised)
        return kErrUninitialized;
    int dspIndex = -1;
    if (SystemImpl::FromId(dsp.id()) != s || !s->dspFromId(dsp.id(), &dspIndex))
        return kErrInvalidHandle;
    // The DSP leaves its group's chain and any voice already playing it is freed, so it is
    // rendered in one place only.
    s->detachDsp(dspIndex);
    s->stopVoicesOfDsp(dspIndex);
    const int index = s->pickVoice(channelIndex);
    if (index < 0)
        return kErrInvalidParam;
    Voice& v = s->voices[index];
    s->resetVoice(v);
    v.dsp = dspIndex;
    // A DSP voice produces frames in the output's own layout and rate, so source and output
    // advance together.
    v.srcChannels = s->outChannels;
    v.frequency = static_cast<float>(s->outRate);
    v.paused = paused;
    s->recomputeGains(v);
    *channel = s->channelHandle(index);
    return kOk;
}

Result System::getChannelsPlaying(int* count)
{
    if (!count)
        return kErrInvalidParam;
    StateLock lock(*m_Impl);
    // Paused voices count as playing, since only active is tested. Without any voices the answer
    // is 0, also before initialisation.
    int n = 0;
    for (const Voice& v : m_Impl->voices)
        n += v.active ? 1 : 0;
    *count = n;
    return kOk;
}

Result Channel::stop()
{
    return WithVoice(m_Id, [](SystemImpl& s, Voice& v) { s.freeVoice(v); return kOk; });
}

Result Channel::isPlaying(bool* playing)
{
    // A voice that ended has freed itself, so a valid handle is a playing voice.
    const Result r = WithVoice(m_Id, [](SystemImpl&, Voice&) { return kOk; });
    // The flag is written for a stale handle too, as false, while the call itself returns
    // kErrInvalidHandle.
    if (playing)
        *playing = r == kOk;
    return r;
}

Result Channel::setPaused(bool paused)
{
    int index = -1;
    Result r = WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        // The voices lie in one contiguous vector, so the pointer difference is the voice's index;
        // update3D needs it to limit its work to this voice.
        index = static_cast<int>(&v - s.voices.data());
        // A 3D voice without computed state keeps its paused flag for now, so the mixer cannot
        // start it unplaced. Pausing, 2D voices and voices already placed take effect here.
        if (paused || !v.is3D || v.computed3D)
            v.paused = paused;
        return kOk;
    });
    if (r != kOk || paused)
        return r;
    SystemImpl* s = SystemImpl::FromId(m_Id);
    // A 3D voice heard for the first time gets its 3D state first, so its
    // first block is already placed.
    s->update3D(index);
    // The lock was free in between, so the handle is resolved again: if the voice ended or was
    // stolen meanwhile, this returns kErrInvalidHandle and does not unpause its successor.
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.paused = false; return kOk; });
}

Result Channel::getPaused(bool* paused)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (!paused)
            return kErrInvalidParam;
        *paused = v.paused;
        return kOk;
    });
}

Result Channel::setVolume(float volume)
{
    if (!Finite(volume))
        return kErrInvalidFloat;
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        // Negative volumes become 0, with no upper limit. Volume, pan, mute and pan level reach
        // the mixer through the gains table, which is why each of their setters recomputes it.
        v.volume = volume < 0.0f ? 0.0f : volume;
        s.recomputeGains(v);
        return kOk;
    });
}

Result Channel::getVolume(float* volume)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!volume) return kErrInvalidParam; *volume = v.volume; return kOk; });
}

Result Channel::setFrequency(float frequency)
{
    if (!Finite(frequency))
        return kErrInvalidFloat;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        // A DSP voice stays at the output rate; the call is accepted but changes nothing.
        if (v.dsp < 0)
            v.frequency = frequency;   // negative plays backwards
        return kOk;
    });
}

Result Channel::getFrequency(float* frequency)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!frequency) return kErrInvalidParam; *frequency = v.frequency; return kOk; });
}

Result Channel::setPan(float pan)
{
    if (!Finite(pan))
        return kErrInvalidFloat;
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        v.pan = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
        s.recomputeGains(v);
        return kOk;
    });
}

Result Channel::getPan(float* pan)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!pan) return kErrInvalidParam; *pan = v.pan; return kOk; });
}

Result Channel::setMute(bool mute)
{
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) { v.mute = mute; s.recomputeGains(v); return kOk; });
}

Result Channel::getMute(bool* mute)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!mute) return kErrInvalidParam; *mute = v.mute; return kOk; });
}

Result Channel::setPriority(int priority)
{
    // The range is 0 to 256 inclusive, and a higher number is stolen sooner. A change matters the
    // next time pickVoice finds no idle voice.
    if (priority < 0 || priority > 256)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.priority = priority; return kOk; });
}

Result Channel::getPriority(int* priority)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!priority) return kErrInvalidParam; *priority = v.priority; return kOk; });
}

Result Channel::setMode(unsigned mode)
{
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        // Without either loop flag the setting stays as it was; if both are given, looping wins.
        // The 2D and 3D flags below work the same way, with 3D winning.
        if (mode & kModeLoopNormal)
            v.loop = true;
        else if (mode & kModeLoopOff)
            v.loop = false;
        if (v.stream && (mode & (kModeLoopNormal | kModeLoopOff)))
            v.stream->setLoop(v.loop);   // a stream loops in its decoder
        if (mode & kMode3D)
            v.is3D = true;
        else if (mode & kMode2D)
            v.is3D = false;
        s.recomputeGains(v);
        return kOk;
    });
}

Result Channel::getMode(unsigned* mode)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (!mode)
            return kErrInvalidParam;
        *mode = (v.loop ? kModeLoopNormal : kModeLoopOff) | (v.is3D ? kMode3D : kMode2D);
        return kOk;
    });
}

Result Channel::setPosition(unsigned position, int timeUnit)
{
    if (timeUnit != kTimeUnitPcm)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (v.dsp >= 0)
            return kErrBadCommand;
        // The position must lie inside the sound: for 48000 frames, 47999 is accepted and 48000
        // refused. Position 0 is also allowed when the length is 0.
        if (position >= v.length && !(position == 0 && v.length == 0))
            return kErrInvalidParam;
        if (v.stream) {
            // A stream voice stores the position that seek returns, which need not be the sound's
            // frame; getPosition maps it back through soundFrame.
            v.position = static_cast<double>(v.stream->seek(position));
            v.positioned = true;
            return kOk;
        }
        v.position = position;
        v.positioned = true;
        return kOk;
    });
}

Result Channel::getPosition(unsigned* position, int timeUnit)
{
    if (timeUnit != kTimeUnitPcm || !position)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        // Negative positions read as 0 and fractions are dropped, so 10.7 reports 10. Stream
        // frames above the 32-bit range are capped at its maximum.
        const double p = v.position < 0.0 ? 0.0 : std::floor(v.position);
        if (v.stream) {
            const uint64_t frame = v.stream->soundFrame(static_cast<uint64_t>(p));
            *position = static_cast<unsigned>(std::min<uint64_t>(frame, 0xFFFFFFFFu));
            return kOk;
        }
        *position = static_cast<unsigned>(p);
        return kOk;
    });
}

Result Channel::setDelay(int delayType, unsigned delayHi, unsigned delayLo)
{
    if (delayType != kDelayDspClockStart)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        // Joins the halves into one 64-bit clock value: high 1 and low 5 give 4294967301. getDelay
        // splits it again and reports 0 and 0 when no delay was set.
        v.startClock = (static_cast<uint64_t>(delayHi) << 32) | delayLo;
        v.hasDelay = true;
        return kOk;
    });
}

Result Channel::getDelay(int delayType, unsigned* delayHi, unsigned* delayLo)
{
    if (delayType != kDelayDspClockStart || !delayHi || !delayLo)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        const uint64_t c = v.hasDelay ? v.startClock : 0;
        *delayHi = static_cast<unsigned>(c >> 32);
        *delayLo = static_cast<unsigned>(c & 0xFFFFFFFFu);
        return kOk;
    });
}

Result Channel::setChannelGroup(ChannelGroup group)
{
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        int index = -1;
        // The group must belong to the voice's own system. Only its index is stored; releasing the
        // group later moves the voice to the master.
        if (SystemImpl::FromId(group.id()) != &s || !s.groupFromId(group.id(), &index))
            return kErrInvalidHandle;
        v.group = index;
        return kOk;
    });
}

Result Channel::getChannelGroup(ChannelGroup* group)
{
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        if (!group)
            return kErrInvalidParam;
        *group = s.groupHandle(v.group);
        return kOk;
    });
}

Result Channel::setUserData(void* userData)
{
    // The pointer lasts as long as the voice: freeVoice clears it when the voice is stopped or
    // stolen.
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.userData = userData; return kOk; });
}

Result Channel::getUserData(void** userData)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!userData) return kErrInvalidParam; *userData = v.userData; return kOk; });
}

Result Channel::getIndex(int* index)
{
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        if (!index)
            return kErrInvalidParam;
        *index = static_cast<int>(&v - s.voices.data());
        return kOk;
    });
}

Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    // A null pointer leaves that value unchanged, so position and velocity can be set separately.
    // They are inputs of the 3D stage, and no gains are recomputed here.
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (position)
            v.pos = *position;
        if (velocity)
            v.vel = *velocity;
        return kOk;
    });
}

Result Channel::get3DAttributes(Vector* position, Vector* velocity)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (position)
            *position = v.pos;
        if (velocity)
            *velocity = v.vel;
        return kOk;
    });
}

Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    if (!Finite(minDistance) || !Finite(maxDistance))
        return kErrInvalidFloat;
    // Equal distances are allowed; a negative minimum or a maximum below the minimum is refused
    // and leaves the old pair in place.
    if (minDistance < 0.0f || maxDistance < minDistance)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        v.minDistance = minDistance;
        v.maxDistance = maxDistance;
        return kOk;
    });
}

Result Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (minDistance)
            *minDistance = v.minDistance;
        if (maxDistance)
            *maxDistance = v.maxDistance;
        return kOk;
    });
}

Result Channel::set3DPanLevel(float level)
{
    if (!Finite(level))
        return kErrInvalidFloat;
    return WithVoice(m_Id, [&](SystemImpl& s, Voice& v) {
        // Out-of-range levels are clamped to 0 to 1, whereas spread and Doppler level refuse them
        // with kErrInvalidParam.
        v.panLevel = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
        s.recomputeGains(v);
        return kOk;
    });
}

Result Channel::get3DPanLevel(float* level)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!level) return kErrInvalidParam; *level = v.panLevel; return kOk; });
}

Result Channel::set3DSpread(float angle)
{
    if (!Finite(angle))
        return kErrInvalidFloat;
    if (angle < 0.0f || angle > 360.0f)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.spread = angle; return kOk; });
}

Result Channel::get3DSpread(float* angle)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!angle) return kErrInvalidParam; *angle = v.spread; return kOk; });
}

Result Channel::set3DDopplerLevel(float level)
{
    if (!Finite(level))
        return kErrInvalidFloat;
    if (level < 0.0f || level > 5.0f)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.dopplerLevel = level; return kOk; });
}

Result Channel::get3DDopplerLevel(float* level)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { if (!level) return kErrInvalidParam; *level = v.dopplerLevel; return kOk; });
}

Result Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    if (!Finite(insideAngle) || !Finite(outsideAngle) || !Finite(outsideVolume))
        return kErrInvalidFloat;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        v.coneInside = insideAngle;
        v.coneOutside = outsideAngle;
        // Only the outside volume is clamped, to 0 to 1; both angles are stored as given.
        v.coneOutsideVolume = outsideVolume < 0.0f ? 0.0f : (outsideVolume > 1.0f ? 1.0f : outsideVolume);
        return kOk;
    });
}

Result Channel::get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (insideAngle)
            *insideAngle = v.coneInside;
        if (outsideAngle)
            *outsideAngle = v.coneOutside;
        if (outsideVolume)
            *outsideVolume = v.coneOutsideVolume;
        return kOk;
    });
}

Result Channel::set3DConeOrientation(const Vector* orientation)
{
    if (!orientation)
        return kErrInvalidParam;
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) { v.coneOrientation = *orientation; return kOk; });
}

Result Channel::get3DConeOrientation(Vector* orientation)
{
    return WithVoice(m_Id, [&](SystemImpl&, Voice& v) {
        if (!orientation)
            return kErrInvalidParam;
        *orientation = v.coneOrientation;
        return kOk;
    });
}

} // namespace AudioKit

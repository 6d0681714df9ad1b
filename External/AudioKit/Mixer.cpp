// The mixer (mixing thread, under the state lock) and the 3D stage (main
// thread, handing its results over under the lock).
#include "External/AudioKit/SystemImpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AudioKit {

namespace {

// Mixes the playing voices into interleaved float output and works out how loud each source
// channel is on each speaker. update3D copies voice state, compute3D turns it into attenuation,
// doppler, cone and direction gains, and recomputeGains folds these with pan and volume into the
// voice's gain matrix. On the other side mix cuts a request into blocks; mixBlock lets each
// audible voice resample itself into its group's buffer, then processGroup sums the group tree up
// to the master. The two sides meet in the voice fields, which are read and written under the
// mutex.
constexpr float kPi = 3.14159265358979f;
// Upper limit for the source frames one resampling step may need. The voice mixers divide this,
// less 8 frames of margin, by the step to size their chunks: at step 2 a chunk is 4088 / 2 = 2044
// output frames, which spans about 4086 source frames plus the neighbours that interpolation
// reads.
constexpr unsigned kWindowFrames = 4096;
constexpr float kSpeedOfSound = 340.0f;   // units per second, times the doppler scale

float Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector Sub(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector Cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vector& a) { return std::sqrt(Dot(a, a)); }
// Gives the fallback for vectors too short to have a direction, so callers get a usable axis even
// from a zero vector.
Vector Normalized(const Vector& a, const Vector& fallback)
{
    const float l = Length(a);
    // The negated comparison also catches NaN, for which l > 1e-12f is false; the second test
    // catches a length that overflowed to infinity.
    if (!(l > 1e-12f) || !std::isfinite(l))
        return fallback;
    return {a.x / l, a.y / l, a.z / l};
}

// The curve can overshoot its neighbours: for 0, 1, 1, 0 at t = 0.5 it yields 1.125, so output
// peaks may exceed the source's.
inline float Cubic(float x0, float x1, float x2, float x3, float t)
{
    // Catmull-Rom through x1 (t = 0) and x2 (t = 1).
    return x1 + 0.5f * t * (x2 - x0 + t * (2.0f * x0 - 5.0f * x1 + 4.0f * x2 - x3 + t * (3.0f * (x1 - x2) + x3 - x0)));
}

// Adds `chunk` output frames resampled from `win` (frame 0 of the window is
// one before the first interpolation point) at fractional window position `p`
// advancing by `step`, each source channel spread over the outputs by the
// voice's gains. A mono source takes the shorter path.
void AddCubic(const Voice& v, const float* win, double p, double step, unsigned chunk, int srcCh, int outCh, float* o)
{
    if (srcCh == 1) {
        const float* g = v.gains[0];
        for (unsigned k = 0; k < chunk; ++k, p += step, o += outCh) {
            // The cast truncates toward zero, which equals floor only for positions that are not
            // negative. Callers keep p at 1 or above, so i - 1 stays inside the window. At p =
            // 1.25, i is 1, t is 0.25 and w starts at frame 0.
            const int64_t i = static_cast<int64_t>(p);
            const float t = static_cast<float>(p - static_cast<double>(i));
            const float* w = win + (i - 1);
            const float y = Cubic(w[0], w[1], w[2], w[3], t);
            for (int j = 0; j < outCh; ++j)
                o[j] += y * g[j];
        }
        return;
    }
    for (unsigned k = 0; k < chunk; ++k, p += step, o += outCh) {
        const int64_t i = static_cast<int64_t>(p);
        const float t = static_cast<float>(p - static_cast<double>(i));
        // Frames are interleaved, so the same channel of the next frame lies srcCh floats further
        // on.
        const float* w = win + (i - 1) * srcCh;
        for (int c = 0; c < srcCh; ++c) {
            const float y = Cubic(w[c], w[srcCh + c], w[2 * srcCh + c], w[3 * srcCh + c], t);
            for (int j = 0; j < outCh; ++j)
                o[j] += y * v.gains[c][j];
        }
    }
}

} // namespace

// ---- gains --------------------------------------------------------------

void SystemImpl::recomputeGains(Voice& v)
{
    const int outCh = outChannels;
    const int srcCh = v.srcChannels;
    // Starts at zero, so a source channel that no branch below fills stays silent in the 2D mix.
    float g2D[kMaxChannels][kMaxChannels] = {};
    if (srcCh == 1) {
        PanStereo(v.pan, outCh, g2D[0]);
    } else if (srcCh == 2) {
        // Stereo sources: pan is a balance between the two sides.
        const float left = v.pan <= 0.0f ? 1.0f : 1.0f - v.pan;
        // Only the side away from the pan is lowered: pan 0.5 gives left 0.5 and right 1.
        const float right = v.pan >= 0.0f ? 1.0f : 1.0f + v.pan;
        // With one speaker both sides are halved, so identical left and right samples add up to
        // the original level rather than double it.
        if (outCh == 1) {
            g2D[0][0] = 0.5f * left;
            g2D[1][0] = 0.5f * right;
        } else {
            g2D[0][0] = left;
            g2D[1][1] = right;
        }
    } else if (srcCh == outCh) {
        // With equal channel counts each channel goes straight to its own speaker, and pan has no
        // effect.
        for (int c = 0; c < srcCh; ++c)
            g2D[c][c] = 1.0f;
    } else {
        // Fold down (or spread out) by each source speaker's direction.
        for (int c = 0; c < srcCh; ++c) {
            // The low-frequency channel has no direction to pan by, so its row stays zero.
            if (IsLfe(c, srcCh))
                continue;
            PanAzimuth(SourceChannelAzimuth(c, srcCh), outCh, g2D[c]);
        }
    }
    // Muting acts on the result only; v.volume keeps its value for when the mute ends.
    const float volume = v.mute ? 0.0f : v.volume;
    if (v.is3D) {
        const float level = v.panLevel;
        // Until update3D has delivered a first result, a 3D voice uses its plain 2D gains without
        // attenuation or cone.
        const float att = v.computed3D ? v.attenuation * v.cone : 1.0f;
        for (int c = 0; c < srcCh; ++c)
            for (int o = 0; o < outCh; ++o) {
                const float g3 = v.computed3D ? v.gains3D[c][o] : g2D[c][o];
                // Blends the 2D and 3D gains by panLevel. With level 0.25, a 2D gain of 1 and a 3D
                // gain of 0.5, the blend is 0.75 + 0.125 = 0.875; attenuation and volume then
                // scale it.
                v.gains[c][o] = ((1.0f - level) * g2D[c][o] + level * g3) * att * volume;
            }
    } else {
        for (int c = 0; c < srcCh; ++c)
            for (int o = 0; o < outCh; ++o)
                v.gains[c][o] = g2D[c][o] * volume;
    }
}

// ---- 3D stage -------------------------------------------------------------

void SystemImpl::compute3D(Snapshot3D& s)
{
    // Builds the listener's axes. Up cross forward gives right, so the default up (0,1,0) and
    // forward (0,0,1) yield (1,0,0). If up and forward are parallel, the cross product vanishes
    // and the fallback axis is taken.
    const Vector forward = Normalized(listenerForward, Vector{0, 0, 1});
    Vector up = Normalized(listenerUp, Vector{0, 1, 0});
    const Vector right = Normalized(Cross(up, forward), Vector{1, 0, 0});
    up = Cross(forward, right);

    const Vector rel = Sub(s.pos, listenerPos);
    const float distance = Length(rel);
    const float x = Dot(rel, right), z = Dot(rel, forward);
    // Angle in the listener's horizontal plane: 0 is straight ahead and positive is to the right.
    // A source directly above, below or at the listener has no such angle and counts as ahead.
    // Height still counts in the distance.
    const float azimuth = (std::fabs(x) < 1e-9f && std::fabs(z) < 1e-9f) ? 0.0f : std::atan2(x, z);

    // Distance attenuation: the rolloff callback when one is set, else the
    // inverse law between min and max distance.
    float att = 1.0f;
    if (rolloffCallback) {
        // The callback gets a handle made from index and generation, not a reference to the voice,
        // which may be freed meanwhile.
        att = rolloffCallback(Channel(makeId(s.index, s.gen)), distance);
    } else if (distance > s.minDistance) {
        const float d = std::min(distance, s.maxDistance);
        // With minimum 1, scale 1 and distance 4 this is 1 / (1 + 3) = 0.25. Past the maximum
        // distance the value stops falling, and the lower bound on the divisor prevents a division
        // by zero when the minimum distance is 0.
        att = s.minDistance / std::max(s.minDistance + rolloffScale * (d - s.minDistance), 1e-6f);
    }
    // Also guards against what a callback may return: NaN or infinity becomes silence, and values
    // above 1 cannot amplify.
    s.attenuation = std::isfinite(att) ? std::clamp(att, 0.0f, 1.0f) : 0.0f;

    // Doppler from both velocities along the line between listener and voice.
    s.doppler = 1.0f;
    // A doppler scale of 0 makes c zero, which turns the effect off below.
    const float c = kSpeedOfSound * dopplerScale;
    if (c > 0.0f && distance > 1e-6f && s.dopplerLevel > 0.0f) {
        const Vector dir{rel.x / distance, rel.y / distance, rel.z / distance};
        const float listenerToward = Dot(listenerVel, dir);
        const float sourceAway = Dot(s.vel, dir);
        // Both speeds are measured along the line from listener to source. A listener moving at 34
        // toward a still source with c = 340 gives 374 / 340 = 1.1, a higher pitch. The bound on
        // the divisor keeps the factor finite and positive when the source approaches at the speed
        // of sound or faster.
        const float factor = (c + listenerToward) / std::max(c + sourceAway, c * 0.01f);
        // The level scales the deviation from 1, so factor 1.1 at level 2 becomes 1.2. A level
        // above 1 could push the result below zero (factor 0.5 at level 3 gives -0.5), which would
        // reverse playback, so it stops at 0.
        s.doppler = std::max(0.0f, 1.0f + (std::clamp(factor, 0.01f, 100.0f) - 1.0f) * s.dopplerLevel);
    }

    // Cone: full volume inside the inside angle, the outside volume beyond the
    // outside angle, linear between.
    s.cone = 1.0f;
    if ((s.coneInside < 360.0f || s.coneOutside < 360.0f) && distance > 1e-6f) {
        const Vector toListener{-rel.x / distance, -rel.y / distance, -rel.z / distance};
        const Vector axis = Normalized(s.coneOrientation, Vector{0, 0, 1});
        // Doubled because the cone angles are full widths: a listener 45 degrees off the axis
        // counts as 90. The clamp keeps rounding from pushing the dot product outside the range of
        // acos, which would give NaN.
        const float angle = 2.0f * std::acos(std::clamp(Dot(axis, toListener), -1.0f, 1.0f)) * 180.0f / kPi;
        // With inside 90, outside 180 and outside volume 0.2, an angle of 135 lies halfway and
        // gives 1 - 0.8 * 45 / 90 = 0.6.
        if (angle >= s.coneOutside)
            s.cone = s.coneOutsideVolume;
        else if (angle > s.coneInside && s.coneOutside > s.coneInside)
            s.cone = 1.0f + (s.coneOutsideVolume - 1.0f) * (angle - s.coneInside) / (s.coneOutside - s.coneInside);
    }

    // Direction gains; spread widens the source around its direction.
    std::memset(s.gains3D, 0, sizeof(s.gains3D));
    const int outCh = outChannels;
    const float spread = s.spread * kPi / 180.0f;
    if (s.srcChannels == 1) {
        if (spread > 0.0f) {
            float a[kMaxChannels], b[kMaxChannels];
            PanAzimuth(azimuth - spread * 0.5f, outCh, a);
            PanAzimuth(azimuth + spread * 0.5f, outCh, b);
            // Averages the power of the two edge directions, not their amplitudes. If one edge
            // falls wholly on one speaker and the other wholly on another, each gets about 0.707.
            for (int o = 0; o < outCh; ++o)
                s.gains3D[0][o] = std::sqrt(0.5f * (a[o] * a[o] + b[o] * b[o]));
        } else {
            PanAzimuth(azimuth, outCh, s.gains3D[0]);
        }
    } else {
        // Dividing by the root of the channel count keeps the summed power of the channels' gains
        // independent of how many there are; for stereo the scale is about 0.707.
        const float scale = 1.0f / std::sqrt(static_cast<float>(s.srcChannels));
        for (int ch = 0; ch < s.srcChannels; ++ch) {
            // Fans the channels evenly across the spread: two channels at 60 degrees sit at -30
            // and +30, and a third would sit in the middle. The mono branch above keeps
            // srcChannels - 1 from being zero here.
            const float offset = spread * (static_cast<float>(ch) / static_cast<float>(s.srcChannels - 1) - 0.5f);
            PanAzimuth(azimuth + offset, outCh, s.gains3D[ch]);
            for (int o = 0; o < outCh; ++o)
                s.gains3D[ch][o] *= scale;
        }
    }
}

// A negative onlyIndex refreshes the active 3D voices together; 0 or higher refreshes that slot
// alone. The snapshots array is a member used outside the lock too, so two calls must not overlap,
// and it needs room for as many entries as there are voices.
void SystemImpl::update3D(int onlyIndex)
{
    // Snapshot under the lock, compute (and call the rolloff callback) without
    // it, hand the results back under the lock to voices that still exist.
    size_t n = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        if (!initialised)
            return;
        for (size_t i = 0; i < voices.size(); ++i) {
            const Voice& v = voices[i];
            if (!v.active || !v.is3D || (onlyIndex >= 0 && static_cast<int>(i) != onlyIndex))
                continue;
            Snapshot3D& s = snapshots[n++];
            s.index = static_cast<int>(i);
            // Lets the hand-over detect that the slot was given to another sound in the meantime.
            s.gen = v.gen;
            s.pos = v.pos;
            s.vel = v.vel;
            s.coneOrientation = v.coneOrientation;
            s.minDistance = v.minDistance;
            s.maxDistance = v.maxDistance;
            s.spread = v.spread;
            s.dopplerLevel = v.dopplerLevel;
            s.coneInside = v.coneInside;
            s.coneOutside = v.coneOutside;
            s.coneOutsideVolume = v.coneOutsideVolume;
            s.srcChannels = v.srcChannels;
        }
    }
    for (size_t i = 0; i < n; ++i)
        compute3D(snapshots[i]);
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (size_t i = 0; i < n; ++i) {
        const Snapshot3D& s = snapshots[i];
        if (static_cast<size_t>(s.index) >= voices.size())
            continue;
        Voice& v = voices[s.index];
        // A slot may have been freed or reused while the lock was open. Differing channel counts
        // are refused as well, because the gain rows were computed for the old layout.
        if (!v.active || v.gen != s.gen || v.srcChannels != s.srcChannels)
            continue;
        v.attenuation = s.attenuation;
        v.doppler = s.doppler;
        v.cone = s.cone;
        std::memcpy(v.gains3D, s.gains3D, sizeof(v.gains3D));
        // Must be set before recomputeGains, which ignores the 3D results while the flag is false.
        v.computed3D = true;
        recomputeGains(v);
    }
}

// ---- mixing ---------------------------------------------------------------

void SystemImpl::mix(float* out, unsigned frames, int channels)
{
    // Held for the whole request, so voices and groups cannot change between blocks. DSP and
    // capture callbacks run while it is held and delay other threads that want it.
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Silence while an output is being opened or replaced: the state's channel
    // count may still be the previous output's.
    if (!ready || !initialised || master < 0 || channels != outChannels) {
        // Sized by the caller's channel count, since that describes the buffer passed in.
        std::memset(out, 0, sizeof(float) * frames * static_cast<size_t>(channels));
        return;
    }
    while (frames > 0) {
        // No block exceeds blockLength: with 1024, a request for 2500 frames runs as 1024, 1024
        // and 452.
        const unsigned n = std::min(frames, blockLength);
        mixBlock(out, n);
        if (captureCallback)
            captureCallback(out, n, outChannels, captureUser);
        // Advanced only after the block is done, because mixBlock takes the clock as the position
        // of its first frame when it places delayed starts.
        clock.fetch_add(n, std::memory_order_release);
        out += static_cast<size_t>(n) * static_cast<size_t>(outChannels);
        frames -= n;
    }
}

void SystemImpl::mixBlock(float* out, unsigned frames)
{
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(outChannels);
    for (Group& g : groups)
        if (g.alive)
            std::fill(g.buffer.begin(), g.buffer.begin() + static_cast<long>(samples), 0.0f);
    // A paused group pauses everything below it.
    for (Group& g : groups) {
        if (!g.alive)
            continue;
        bool paused = false;
        // Climbs from the group itself to the root, whose parent is negative. The parent links
        // must not form a cycle, or the walk would not end.
        for (int p = static_cast<int>(&g - groups.data()); p >= 0; p = groups[p].parent)
            paused = paused || groups[p].paused;
        g.effectivePaused = paused;
    }
    const uint64_t start = clock.load(std::memory_order_relaxed);
    for (Voice& v : voices) {
        // A skipped voice keeps its position and its pending delay, so it resumes where it
        // stopped.
        if (!v.active || v.paused || groups[v.group].effectivePaused)
            continue;
        unsigned offset = 0;
        if (v.hasDelay) {
            // Start exactly at the frame where the DSP clock reaches the delay.
            if (v.startClock >= start + frames)
                continue;
            // With start 1000, 512 frames and startClock 1200, the voice begins at offset 200 and
            // mixes 312 frames; a startClock of 1512 waits for the next block. If the moment
            // passed while the voice was paused, it begins at offset 0.
            offset = v.startClock > start ? static_cast<unsigned>(v.startClock - start) : 0;
            v.hasDelay = false;
        }
        float* dst = groups[v.group].buffer.data() + static_cast<size_t>(offset) * static_cast<size_t>(outChannels);
        if (!mixVoice(v, dst, frames - offset))
            freeVoice(v);   // a one-shot that ended frees itself at once
    }
    processGroup(master, frames);
    std::memcpy(out, groups[master].buffer.data(), samples * sizeof(float));
}

// Works depth first: a child is complete, with its own effects and volume applied, before it is
// added to its parent, whose buffer already holds the voices played directly in it.
void SystemImpl::processGroup(int index, unsigned frames)
{
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(outChannels);
    for (size_t i = 0; i < groups[index].children.size(); ++i) {
        const int child = groups[index].children[i];
        processGroup(child, frames);
        const float* src = groups[child].buffer.data();
        float* dst = groups[index].buffer.data();
        for (size_t s = 0; s < samples; ++s)
            dst[s] += src[s];
    }
    Group& g = groups[index];
    // Effects run before the volume, so turning a group down does not change the level its DSP
    // units receive. They also keep running while the group is muted.
    runDspChain(g.dsps, g.buffer.data(), frames);
    // The 3D reverbs act on everything that is heard.
    if (index == master && zoneReverb.active())
        zoneReverb.process(g.buffer.data(), frames, outChannels);
    const float volume = g.mute ? 0.0f : g.volume;
    if (volume != 1.0f)
        for (size_t s = 0; s < samples; ++s)
            g.buffer[s] *= volume;
}

// Runs the units in chain order, each taking the previous one's output from the same buffer. Units
// that are dead, bypassed or without a read callback leave the sound as it is.
void SystemImpl::runDspChain(const std::vector<int>& chain, float* buffer, unsigned frames)
{
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(outChannels);
    for (size_t i = 0; i < chain.size(); ++i) {
        DspUnit& d = dsps[chain[i]];
        if (!d.alive || d.bypass)
            continue;
        if (d.reverb) {
            d.reverb->process(buffer, frames, outChannels);
            continue;
        }
        if (!d.description.read)
            continue;
        // The output starts as a copy of the input: a callback that fails or
        // writes nothing passes the sound through instead of leaving garbage.
        std::memcpy(dspIn.data(), buffer, samples * sizeof(float));
        std::memcpy(dspOut.data(), buffer, samples * sizeof(float));
        // Lives on the stack for this one call, so a callback must not keep the pointer.
        DSPState state{dspHandle(chain[i]), d.description.userData};
        d.description.read(&state, dspIn.data(), dspOut.data(), frames, outChannels, outChannels);
        std::memcpy(buffer, dspOut.data(), samples * sizeof(float));
    }
}

// Adds to dst instead of overwriting it, since other voices may already have been mixed there.
void SystemImpl::applyGains(const Voice& v, const float* src, float* dst, unsigned frames)
{
    const int outCh = outChannels, srcCh = v.srcChannels;
    for (unsigned k = 0; k < frames; ++k) {
        const float* in = src + static_cast<size_t>(k) * srcCh;
        float* o = dst + static_cast<size_t>(k) * outCh;
        for (int c = 0; c < srcCh; ++c)
            for (int j = 0; j < outCh; ++j)
                o[j] += in[c] * v.gains[c][j];
    }
}

// A request may be served in several runs. For a looping sound of 100 frames, first 98 and count 4
// read frames 98 and 99, then 0 and 1. A looping voice must have a length above zero, which
// mixVoice checks beforehand.
void SystemImpl::fetch(Voice& v, int64_t first, unsigned count, float* out)
{
    // Frames first .. first+count-1 of the sound; a looping voice wraps, any
    // other reads silence outside the sound.
    const int ch = v.srcChannels;
    const int64_t length = static_cast<int64_t>(v.length);
    unsigned done = 0;
    while (done < count) {
        int64_t frame = first + done;
        unsigned run;
        if (v.loop) {
            // The remainder keeps the sign of the dividend: frame -1 of 100 stays -1, and adding
            // the length makes it 99.
            frame %= length;
            if (frame < 0)
                frame += length;
            run = static_cast<unsigned>(std::min<int64_t>(count - done, length - frame));
            v.sound->readFrames(static_cast<uint64_t>(frame), run, out + static_cast<size_t>(done) * ch);
        } else if (frame < 0 || frame >= length) {
            // Before the start, silence lasts only up to frame 0: first -1 and count 4 give one
            // silent frame and then three real ones. Past the end the whole rest is silent.
            const int64_t until = frame < 0 ? std::min<int64_t>(-frame, count - done) : count - done;
            run = static_cast<unsigned>(until);
            std::memset(out + static_cast<size_t>(done) * ch, 0, sizeof(float) * run * ch);
        } else {
            run = static_cast<unsigned>(std::min<int64_t>(count - done, length - frame));
            v.sound->readFrames(static_cast<uint64_t>(frame), run, out + static_cast<size_t>(done) * ch);
        }
        done += run;
    }
}

// Returns false once the voice has finished, upon which mixBlock frees it, and true while it
// should stay.
bool SystemImpl::mixVoice(Voice& v, float* dst, unsigned frames)
{
    const int outCh = outChannels;
    if (v.dsp >= 0) {
        // A DSP played as a sound renders into silence at the output format.
        DspUnit& d = dsps[v.dsp];
        const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(outCh);
        std::memset(dspIn.data(), 0, samples * sizeof(float));
        // Cleared first so that a unit that is bypassed, or whose callback writes nothing, adds
        // silence and not the previous voice's samples.
        std::memset(voiceOut.data(), 0, samples * sizeof(float));
        if (d.alive && !d.bypass && d.description.read) {
            DSPState state{dspHandle(v.dsp), d.description.userData};
            d.description.read(&state, dspIn.data(), voiceOut.data(), frames, outCh, outCh);
        }
        applyGains(v, voiceOut.data(), dst, frames);
        // A DSP has no length, so such a voice does not end by itself.
        return true;
    }
    if (v.stream)
        return mixStreamVoice(v, dst, frames);
    if (!v.sound || v.length == 0)
        return false;
    const int srcCh = v.srcChannels;
    const double length = static_cast<double>(v.length);
    // Source frames per output frame: 44100 Hz on a 48000 Hz output gives 0.91875. A negative
    // frequency makes it negative and plays backwards.
    const double step = static_cast<double>(v.frequency) * (v.is3D ? v.doppler : 1.0f) / outRate;
    // Done once per voice. A position set on purpose is respected even when it is 0, which is what
    // the positioned flag tells apart.
    if (!v.started) {
        // Played backwards from the start of a fresh voice: begin at the end.
        if (step < 0.0 && !v.positioned && v.position == 0.0)
            v.position = length - 1.0;
        v.started = true;
    }
    const double magnitude = std::fabs(step);
    const unsigned maxChunk = magnitude > 0.0
        ? static_cast<unsigned>(std::max(1.0, std::floor((kWindowFrames - 8) / std::max(magnitude, 1.0))))
        : frames;
    unsigned done = 0;
    while (done < frames) {
        const unsigned chunk = std::min(frames - done, maxChunk);
        const double p0 = v.position;
        const double pEnd = p0 + step * (chunk - 1);
        // The range covers one frame before and two after the outermost positions, whichever
        // direction is played. From 10.5 at step 1, four output frames end at 13.5, so frames 9 to
        // 15 are fetched.
        const int64_t lo = static_cast<int64_t>(std::floor(std::min(p0, pEnd))) - 1;
        const int64_t hi = static_cast<int64_t>(std::floor(std::max(p0, pEnd))) + 2;
        const unsigned count = static_cast<unsigned>(hi - lo + 1);
        float* win = window.data();
        fetch(v, lo, count, win);
        AddCubic(v, win, p0 - static_cast<double>(lo), step, chunk, srcCh, outCh, dst + static_cast<size_t>(done) * outCh);
        // Computed from p0 by one multiplication, which avoids summing the rounding errors of many
        // small steps.
        v.position = p0 + step * chunk;
        if (v.loop) {
            // fmod keeps the sign, so a backward voice that passed the start is lifted by one
            // length. The frames around the seam come from fetch, which wraps them, so
            // interpolation runs on across the loop point.
            v.position = std::fmod(v.position, length);
            if (v.position < 0.0)
                v.position += length;
        } else if ((step >= 0.0 && v.position >= length) || (step < 0.0 && v.position < 0.0)) {
            return false;   // ended: the frames past the end were silence
        }
        done += chunk;
    }
    return true;
}

bool SystemImpl::mixStreamVoice(Voice& v, float* dst, unsigned frames)
{
    // A stream plays its sequence of decoded frames forwards. Where the
    // decoder has not caught up the voice starves: silence, and it waits at
    // its position until the frames arrive. It ends where the sequence ends.
    const int outCh = outChannels;
    const int srcCh = v.srcChannels;
    StreamSource* stream = v.stream;
    const double step = static_cast<double>(v.frequency) * (v.is3D ? v.doppler : 1.0f) / outRate;
    v.started = true;
    // Covers a step of zero and NaN as well as negative ones. Returning true keeps the voice
    // alive.
    if (!(step > 0.0))
        return true;   // streams do not play backwards: hold
    const unsigned maxChunk = static_cast<unsigned>(std::max(1.0, std::floor((kWindowFrames - 8) / std::max(step, 1.0))));
    unsigned done = 0;
    while (done < frames) {
        bool ended = false;
        const uint64_t available = stream->available(&ended);
        const double p0 = v.position;
        unsigned chunk = std::min(frames - done, maxChunk);
        bool starving = false;
        if (ended) {
            if (p0 >= static_cast<double>(available))
                return false;
        } else {
            // Interpolation reads two frames past the position.
            const double last = static_cast<double>(available) - 3.0;
            if (p0 > last)
                return true;
            // Number of output frames whose positions do not pass the limit. From 90 at step 2
            // with limit 97 this is floor(3.5) + 1 = 4, namely 90, 92, 94 and 96.
            const double fit = std::floor((last - p0) / step) + 1.0;
            if (fit < chunk) {
                chunk = static_cast<unsigned>(fit);
                starving = true;
            }
        }
        const double pEnd = p0 + step * (chunk - 1);
        const int64_t lo = static_cast<int64_t>(std::floor(p0)) - 1;
        const int64_t hi = static_cast<int64_t>(std::floor(pEnd)) + 2;
        const unsigned count = static_cast<unsigned>(hi - lo + 1);
        float* win = window.data();
        // Happens in the first frame of the stream, where lo is -1. The missing neighbour is taken
        // as silence, and the read supplies the rest from frame 0.
        if (lo < 0) {
            std::memset(win, 0, sizeof(float) * static_cast<size_t>(-lo) * srcCh);
            stream->read(0, count - static_cast<unsigned>(-lo), win + static_cast<size_t>(-lo) * srcCh);
        } else {
            stream->read(static_cast<uint64_t>(lo), count, win);
        }
        AddCubic(v, win, p0 - static_cast<double>(lo), step, chunk, srcCh, outCh, dst + static_cast<size_t>(done) * outCh);
        v.position = p0 + step * chunk;
        done += chunk;
        // Tests the end right away, so the voice is freed in this block and not held until the
        // next.
        if (ended && v.position >= static_cast<double>(available))
            return false;
        // The rest of the block stays silent, and the saved position lets the next call go on
        // without skipping frames.
        if (starving)
            return true;
    }
    return true;
}

} // namespace AudioKit

// The kit's reverb processor: settings, coefficients and the per-sample network.
#include "External/AudioKit/ReverbDsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AudioKit {

namespace {

// Turns reverb parameters in millibels, seconds and percent into linear settings, blends several
// such settings into one, and runs the result as a sample-by-sample network. Raw parameters and
// property records share one clamping path, which keeps the decay values that configure divides by
// above zero. prepare has to come first because it sizes the buffers; configure then derives
// delays, gains and filter poles for that sample rate, and process reads them while advancing the
// buffers and filter states. clear wipes the signal history but keeps the coefficients.
constexpr double kPi = 3.14159265358979323846;

// Line lengths of the tail at full density, in seconds (no common factors at
// the usual rates, so the echoes do not pile up on each other).
const double kLineSeconds[8] = {0.0297, 0.0371, 0.0411, 0.0437, 0.0539, 0.0593, 0.0671, 0.0733};
// At density 0 the lines are this much longer.
constexpr double kSparseScale = 1.6;
// The input diffusers, in seconds, and their coefficient at full diffusion.
const double kDiffuserSeconds[4] = {0.004771, 0.003595, 0.012730, 0.009307};
constexpr float kMaxDiffusion = 0.7f;
// Early taps after the reflections delay, left and right, with falling gains.
const double kTapSecondsL[6] = {0.0, 0.0043, 0.0097, 0.0151, 0.0213, 0.0279};
const double kTapSecondsR[6] = {0.0019, 0.0068, 0.0118, 0.0176, 0.0245, 0.0304};
const float kTapLevels[6] = {1.0f, 0.8f, 0.65f, 0.5f, 0.4f, 0.3f};
// Signs of the lines in the left and right sums (orthogonal patterns) and in the feed.
const float kSignL[8] = {1, -1, 1, -1, 1, -1, 1, -1};
const float kSignR[8] = {1, 1, -1, -1, 1, 1, -1, -1};
const float kSignIn[8] = {1, 1, 1, 1, -1, -1, -1, -1};
// The longest pre-delay read: reflections delay + reverb delay + the last tap.
constexpr double kMaxPreSeconds = 0.3 + 0.1 + 0.031;

// Non-finite input (NaN and both infinities) becomes lo, so a bad parameter cannot spread through
// the feedback buffers.
float Clamp(float v, float lo, float hi) { return std::isfinite(v) ? std::min(std::max(v, lo), hi) : lo; }

unsigned Samples(double seconds, int rate)
{
    // Rounds to the nearest sample: 0.0297 s at 48000 Hz is 1425.6, so 1426.
    return static_cast<unsigned>(std::lround(seconds * rate));
}

// The coefficient a of the one-pole low-pass y += a (x - y) whose corner is hz.
float OnePoleCoefficient(double hz, int rate)
{
    // The corner is held at 0.45 of the rate, below Nyquist: at 8000 Hz a 5000 Hz reference acts
    // as 3600 Hz. At 48000 Hz it stays 5000 Hz, w is 0.654 and the coefficient about 0.48.
    const double w = 2.0 * kPi * std::min(hz, 0.45 * rate) / rate;
    return static_cast<float>(1.0 - std::exp(-w));
}

// The pole b of y = (1 - b) x + b y' whose gain at w is r (0 < r <= 1); the
// gain at DC is 1.
float DampingPole(double r, double w)
{
    // Catches r = 1, where a below would be 0 and the division would fail, and also larger values
    // and NaN. A pole of 0 passes the signal unfiltered.
    if (!(r < 1.0))
        return 0.0f;
    // Setting (1 - p)^2 / (1 - 2 p cos w + p^2) equal to r^2 gives a p^2 + b p + a = 0 for the
    // pole p. The roots multiply to 1, and as a is negative the plus sign picks the one inside the
    // unit circle. For r = 0.5 and w = pi / 2, a is -0.75, b is 2 and the pole about 0.451.
    const double r2 = r * r;
    const double a = r2 - 1.0;
    const double b = 2.0 * (1.0 - r2 * std::cos(w));
    const double disc = std::max(0.0, b * b - 4.0 * a * a);
    const double pole = (-b + std::sqrt(disc)) / (2.0 * a);
    // A pole of 1 would let no input through (1 - b = 0), hence the cap just below it.
    return static_cast<float>(std::clamp(pole, 0.0, 0.999));
}

// Keeps values that decay towards zero out of the denormal range.
inline float Flush(float v)
{
    // Next to 1e-18 a denormal is lost in rounding, so the subtraction gives exactly 0, while
    // audio-sized values come through unchanged. This needs strict float arithmetic: a build that
    // may reorder it could cancel the two steps.
    v += 1e-18f;
    v -= 1e-18f;
    return v;
}

} // namespace

float MillibelsToGain(float millibels)
{
    // Written as a negated comparison so that NaN also ends up silent.
    if (!(millibels > -10000.0f))
        return 0.0f;
    // process compares the dry gain with exactly 1 to skip its work, so 0 mB has to give that
    // value.
    if (millibels == 0.0f)
        return 1.0f;
    // 2000 mB is a factor of 10 in amplitude: -600 mB gives about 0.501, 1000 mB about 3.16.
    return static_cast<float>(std::pow(10.0, static_cast<double>(millibels) / 2000.0));
}

ReverbSettings SfxReverbSettings(const float p[14])
{
    ReverbSettings s;
    s.dry = MillibelsToGain(Clamp(p[0], -10000.0f, 0.0f));
    s.room = MillibelsToGain(Clamp(p[1], -10000.0f, 0.0f));
    s.roomHF = MillibelsToGain(Clamp(p[2], -10000.0f, 0.0f));
    // The lower bounds of the decay time and the ratio matter beyond taste: configure divides by
    // both.
    s.decayTime = Clamp(p[3], 0.1f, 20.0f);
    s.decayHFRatio = Clamp(p[4], 0.1f, 2.0f);
    s.reflections = MillibelsToGain(Clamp(p[5], -10000.0f, 1000.0f));
    s.reflectionsDelay = Clamp(p[6], 0.0f, 0.3f);
    s.reverb = MillibelsToGain(Clamp(p[7], -10000.0f, 2000.0f));
    s.reverbDelay = Clamp(p[8], 0.0f, 0.1f);
    s.diffusion = Clamp(p[9], 0.0f, 100.0f) / 100.0f;
    s.density = Clamp(p[10], 0.0f, 100.0f) / 100.0f;
    s.hfReference = Clamp(p[11], 20.0f, 20000.0f);
    s.roomLF = MillibelsToGain(Clamp(p[12], -10000.0f, 0.0f));
    s.lfReference = Clamp(p[13], 20.0f, 1000.0f);
    return s;
}

ReverbSettings ReverbSettingsFromProperties(const ReverbProperties& r)
{
    // The order must match the indices read by SfxReverbSettings. The leading 0 mB is the dry
    // level, which becomes a gain of 1.
    const float parameters[14] = {0.0f,
                                  static_cast<float>(r.Room),
                                  static_cast<float>(r.RoomHF),
                                  r.DecayTime,
                                  r.DecayHFRatio,
                                  static_cast<float>(r.Reflections),
                                  r.ReflectionsDelay,
                                  static_cast<float>(r.Reverb),
                                  r.ReverbDelay,
                                  r.Diffusion,
                                  r.Density,
                                  r.HFReference,
                                  static_cast<float>(r.RoomLF),
                                  r.LFReference};
    return SfxReverbSettings(parameters);
}

ReverbSettings BlendReverbSettings(const ReverbSettings* settings, const float* weights, int count)
{
    ReverbSettings out;
    double total = 0.0;
    for (int i = 0; i < count; ++i)
        total += std::max(0.0f, weights[i]);
    // With no positive weight (or a count of 0) the means would divide by 0; a room gain of 0
    // switches the reverb off instead.
    if (!(total > 0.0)) {
        out.room = 0.0f;
        return out;
    }
    // Only room fades with the total weight; reflections and reverb are relative to room and stay
    // plain means. Weights 0.5 and 0.25 give a scale of 1, so room is the bare weighted sum and
    // fades out with them; weights 1 and 1 give 0.5, so room is the mean.
    const double levelScale = std::min(total, 1.0) / total;
    double room = 0, roomHF = 0, roomLF = 0, decay = 0, ratio = 0, reflections = 0, reflectionsDelay = 0;
    double reverb = 0, reverbDelay = 0, diffusion = 0, density = 0, hf = 0, lf = 0;
    for (int i = 0; i < count; ++i) {
        const double w = std::max(0.0f, weights[i]);
        const ReverbSettings& s = settings[i];
        room += w * s.room;
        roomHF += w * s.roomHF;
        roomLF += w * s.roomLF;
        decay += w * s.decayTime;
        ratio += w * s.decayHFRatio;
        reflections += w * s.reflections;
        reflectionsDelay += w * s.reflectionsDelay;
        reverb += w * s.reverb;
        reverbDelay += w * s.reverbDelay;
        diffusion += w * s.diffusion;
        density += w * s.density;
        hf += w * s.hfReference;
        lf += w * s.lfReference;
    }
    out.dry = 1.0f;
    out.room = static_cast<float>(room * levelScale);
    out.roomHF = static_cast<float>(roomHF / total);
    out.roomLF = static_cast<float>(roomLF / total);
    out.decayTime = static_cast<float>(decay / total);
    out.decayHFRatio = static_cast<float>(ratio / total);
    out.reflections = static_cast<float>(reflections / total);
    out.reflectionsDelay = static_cast<float>(reflectionsDelay / total);
    out.reverb = static_cast<float>(reverb / total);
    out.reverbDelay = static_cast<float>(reverbDelay / total);
    out.diffusion = static_cast<float>(diffusion / total);
    out.density = static_cast<float>(density / total);
    out.hfReference = static_cast<float>(hf / total);
    out.lfReference = static_cast<float>(lf / total);
    return out;
}

void ReverbProcessor::prepare(int sampleRate)
{
    m_Rate = std::max(sampleRate, 8000);
    unsigned pre = 1;
    // A power of two lets process wrap its indices with a mask. At 48000 Hz 0.431 s is 20688
    // samples, so the line gets 32768.
    while (pre < Samples(kMaxPreSeconds, m_Rate) + 2)
        pre <<= 1;
    m_Pre.assign(pre, 0.0f);
    m_PreMask = pre - 1;
    // Sized for density 0, the longest case, so that configure can change the density later
    // without allocating.
    for (int i = 0; i < kLines; ++i)
        m_Lines[i].buffer.assign(Samples(kLineSeconds[i] * kSparseScale, m_Rate) + 2, 0.0f);
    for (int i = 0; i < kDiffusers; ++i)
        m_Diffusers[i].buffer.assign(Samples(kDiffuserSeconds[i], m_Rate) + 2, 0.0f);
    // Keeps process away from the lines until configure has set lengths and coefficients for the
    // new rate.
    m_Active = false;
    clear();
}

void ReverbProcessor::clear()
{
    std::fill(m_Pre.begin(), m_Pre.end(), 0.0f);
    m_PreWrite = 0;
    for (Line& line : m_Lines) {
        std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
        line.pos = 0;
        line.state = 0.0f;
    }
    for (Diffuser& d : m_Diffusers) {
        std::fill(d.buffer.begin(), d.buffer.end(), 0.0f);
        d.pos = 0;
    }
    m_HFState = m_LFState = 0.0f;
}

void ReverbProcessor::configure(const ReverbSettings& s)
{
    if (m_Rate <= 0)
        return;
    const bool wasActive = m_Active;
    m_Dry = s.dry;
    m_Room = s.room;
    m_Active = s.room > 0.0f;
    // Everything below keeps its old values while the reverb is off, since process then uses the
    // dry gain alone.
    if (!m_Active)
        return;
    // The buffers stand still while the reverb is off; without this the remains of the old tail
    // would sound when it comes back.
    if (!wasActive)
        clear();

    m_RoomHF = s.roomHF;
    m_RoomLF = s.roomLF;
    m_HFCoeff = OnePoleCoefficient(s.hfReference, m_Rate);
    m_LFCoeff = OnePoleCoefficient(s.lfReference, m_Rate);

    // Early reflections: taps from the reflections delay on, their energy summing to 1.
    const unsigned preMax = m_PreMask;
    // The squares of the tap levels sum to 2.5625, so each level is divided by about 1.6 and the
    // first tap gets about 0.625.
    double energy = 0.0;
    for (int k = 0; k < kTaps; ++k)
        energy += double(kTapLevels[k]) * kTapLevels[k];
    for (int k = 0; k < kTaps; ++k) {
        m_TapL[k] = std::min(preMax, Samples(s.reflectionsDelay + kTapSecondsL[k], m_Rate));
        m_TapR[k] = std::min(preMax, Samples(s.reflectionsDelay + kTapSecondsR[k], m_Rate));
        m_TapGain[k] = static_cast<float>(kTapLevels[k] / std::sqrt(energy));
    }
    m_Reflections = s.reflections;
    m_LateDelay = std::min(preMax, Samples(s.reflectionsDelay + s.reverbDelay, m_Rate));

    m_DiffusionCoeff = kMaxDiffusion * s.diffusion;
    for (int i = 0; i < kDiffusers; ++i) {
        Diffuser& d = m_Diffusers[i];
        d.length = std::max(1u, std::min(static_cast<unsigned>(d.buffer.size()), Samples(kDiffuserSeconds[i], m_Rate)));
        // A shorter length can leave the position past the new end, so it is pulled back before
        // process uses it as an index.
        if (d.pos >= d.length)
            d.pos = 0;
    }

    // The tail: each line loses 60 dB per decay time below the HF reference
    // and per decay time x ratio at it. A ratio above 1 cannot brighten the
    // loop: the highs then decay as the rest does.
    const double scale = kSparseScale - (kSparseScale - 1.0) * s.density;
    const double w = 2.0 * kPi * std::min<double>(s.hfReference, 0.45 * m_Rate) / m_Rate;
    double meanGain = 0.0;
    for (int i = 0; i < kLines; ++i) {
        Line& line = m_Lines[i];
        line.length = std::max(1u, std::min(static_cast<unsigned>(line.buffer.size()),
                                            Samples(kLineSeconds[i] * scale, m_Rate)));
        if (line.pos >= line.length)
            line.pos = 0;
        const double seconds = static_cast<double>(line.length) / m_Rate;
        // 60 dB is a factor of 0.001, or 10^-3, spread over the passes through the line. A line of
        // 0.0297 s with a decay of 1 s gets 10^-0.0891, about 0.81 per pass, so longer lines get a
        // smaller gain and all fade at the same rate.
        const double gain = std::pow(10.0, -3.0 * seconds / s.decayTime);
        const double gainHF = std::pow(10.0, -3.0 * seconds / (s.decayTime * s.decayHFRatio));
        line.gain = static_cast<float>(gain);
        // The line gain already covers the low-frequency loss, so the damping supplies just the
        // extra loss at the reference.
        line.damping = DampingPole(gainHF / gain, w);
        meanGain += gain / kLines;
    }
    // The network's energy grows as 1 / (1 - g^2): scale its output so that
    // the tail's level follows the reverb level rather than the decay time.
    m_LateGain = static_cast<float>(s.reverb * std::sqrt((1.0 - meanGain * meanGain) / kLines));
}

void ReverbProcessor::process(float* buffer, unsigned frames, int channels)
{
    if (!m_Active) {
        if (m_Dry != 1.0f) {
            const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels);
            for (size_t i = 0; i < n; ++i)
                buffer[i] *= m_Dry;
        }
        return;
    }
    const float inScale = 1.0f / static_cast<float>(channels);
    const float g = m_DiffusionCoeff;
    float* pre = m_Pre.data();
    for (unsigned f = 0; f < frames; ++f) {
        float* frame = buffer + static_cast<size_t>(f) * static_cast<size_t>(channels);
        float x = 0.0f;
        for (int c = 0; c < channels; ++c)
            x += frame[c];
        // The mean over the channels, so the send level does not rise with the channel count.
        x *= inScale;

        // The room filters: the highs by room HF, the lows by room LF, all by room.
        m_HFState = Flush(m_HFState + m_HFCoeff * (x - m_HFState));
        // The low-passed part goes through at full level and only the rest is scaled; with a room
        // HF gain of 1 the sum is x again. The room LF step below does the reverse.
        float send = m_HFState + m_RoomHF * (x - m_HFState);
        m_LFState = Flush(m_LFState + m_LFCoeff * (send - m_LFState));
        send = m_RoomLF * m_LFState + (send - m_LFState);
        send *= m_Room;
        // Stored before the taps are read, so a tap with delay 0 hears the current sample.
        pre[m_PreWrite] = send;

        float earlyL = 0.0f, earlyR = 0.0f;
        for (int k = 0; k < kTaps; ++k) {
            // The unsigned difference may wrap below 0; the mask brings it back into the ring.
            // Write position 5 and delay 10 in a line of 32768 read cell 32763.
            earlyL += m_TapGain[k] * pre[(m_PreWrite - m_TapL[k]) & m_PreMask];
            earlyR += m_TapGain[k] * pre[(m_PreWrite - m_TapR[k]) & m_PreMask];
        }
        // Has to be read before the write position moves on, or the tail would start one sample
        // early.
        float u = pre[(m_PreWrite - m_LateDelay) & m_PreMask];
        m_PreWrite = (m_PreWrite + 1) & m_PreMask;

        for (Diffuser& d : m_Diffusers) {
            float& cell = d.buffer[d.pos];
            const float delayed = cell;
            // The cell takes u + g y while y leaves as delayed - g u, which gives equal gain at
            // every frequency: echoes are smeared without colouring the tone. With g = 0 the stage
            // is a plain delay.
            const float y = delayed - g * u;
            cell = Flush(u + g * y);
            u = y;
            if (++d.pos >= d.length)
                d.pos = 0;
        }

        float out[kLines];
        float sum = 0.0f;
        // All outputs are gathered before any line is written, because the mixing below needs
        // their complete sum.
        for (int i = 0; i < kLines; ++i) {
            Line& line = m_Lines[i];
            const float delayed = line.buffer[line.pos];
            line.state = Flush((1.0f - line.damping) * delayed + line.damping * line.state);
            out[i] = line.gain * line.state;
            sum += out[i];
        }
        // Taking a quarter of the sum from each output is an energy-preserving reflection, so the
        // line gains and damping alone set the decay. A lone 1 becomes 0.75 in its own line and
        // -0.25 in the other seven: 0.5625 + 7 x 0.0625 = 1.
        const float householder = sum * (2.0f / kLines);
        float lateL = 0.0f, lateR = 0.0f;
        for (int i = 0; i < kLines; ++i) {
            Line& line = m_Lines[i];
            line.buffer[line.pos] = Flush(out[i] - householder + kSignIn[i] * u);
            if (++line.pos >= line.length)
                line.pos = 0;
            lateL += kSignL[i] * out[i];
            lateR += kSignR[i] * out[i];
        }

        const float wetL = m_Reflections * earlyL + m_LateGain * lateL;
        const float wetR = m_Reflections * earlyR + m_LateGain * lateR;
        if (channels == 1) {
            frame[0] = m_Dry * frame[0] + 0.5f * (wetL + wetR);
        } else {
            for (int c = 0; c < channels; ++c)
                frame[c] = m_Dry * frame[c] + ((c & 1) ? wetR : wetL);
        }
    }
}

} // namespace AudioKit

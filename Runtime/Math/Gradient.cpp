/*
 * Blends colour and alpha separately from two key lists that share slots, then packs both into one
 * byte colour. The setters write a key's bytes and its 16-bit time but leave the key counts and
 * the time order to the caller. Evaluate walks each list until it meets a key later than t and
 * blends towards it from the key before.
 */
#include "Runtime/Math/Gradient.h"

#include "Runtime/Math/MathUtility.h"

Gradient::Gradient()
    : m_ColorTimes()
    , m_AlphaTimes()
    , m_NumColorKeys(0)
    , m_NumAlphaKeys(0)
{
}

uint16_t Gradient::TimeToStored(float t)
{
    // Negated so that NaN also gives 0 instead of reaching the integer cast, where it would be
    // undefined.
    if (!(t > 0.0f))
        return 0;
    // Adding 0.5 before truncation rounds to nearest: 0.5 gives 32767.5 + 0.5 = 32768, and 1 gives
    // 65535.5, which truncates to 65535 and still fits.
    return static_cast<uint16_t>(static_cast<unsigned>(Clamp01(t) * 65535.0f + 0.5f));
}

void Gradient::SetColorKey(int index, const ColorRGBA& color, float time)
{
    if (index < 0 || index >= kMaxKeys)
        return;
    m_Keys[index].r = color.r;
    m_Keys[index].g = color.g;
    m_Keys[index].b = color.b;
    m_ColorTimes[index] = TimeToStored(time);
}

void Gradient::SetAlphaKey(int index, uint8_t alpha, float time)
{
    if (index < 0 || index >= kMaxKeys)
        return;
    m_Keys[index].a = alpha;
    m_AlphaTimes[index] = TimeToStored(time);
}

namespace
{
// The blend factor between the keys at stored times from and to for time t;
// keys closer together than 1e-4 count as 1e-4 apart.
float KeyFactor(float t, uint16_t from, uint16_t to)
{
    const float t0 = Gradient::StoredToTime(from);
    const float t1 = Gradient::StoredToTime(to);
    const float span = t1 - t0 > 1e-4f ? t1 - t0 : 1e-4f;
    // Evaluate picks keys by rounded time, so t can lie up to half a stored step before t0; the
    // clamp turns that small negative difference into 0.
    return Clamp01(t - t0) / span;
}

float ByteToUnit(uint8_t value)
{
    return value / 255.0f;
}
} // namespace

ColorRGBA Gradient::Evaluate(float t) const
{
    t = Clamp01(t);
    // Clamp01 lets NaN through, because both of its comparisons are false.
    if (t != t)
        t = 0.0f;
    const uint16_t time = TimeToStored(t);

    // Counts come from serialized data; never index past the eight slots.
    const int colorKeys = m_NumColorKeys < kMaxKeys ? m_NumColorKeys : kMaxKeys;
    const int alphaKeys = m_NumAlphaKeys < kMaxKeys ? m_NumAlphaKeys : kMaxKeys;

    ColorRGBAf result(1.0f, 1.0f, 1.0f, 1.0f);

    for (int i = 0; i < colorKeys; ++i)
    {
        if (m_ColorTimes[i] > time)
        {
            // Before the first key both ends are key 0, so its own colour comes out; KeyFactor's
            // minimum span prevents a division by zero here.
            const int previous = i > 0 ? i - 1 : 0;
            const float f = KeyFactor(t, m_ColorTimes[previous], m_ColorTimes[i]);
            const ColorRGBA& a = m_Keys[previous];
            const ColorRGBA& b = m_Keys[i];
            result.r = Lerp(ByteToUnit(a.r), ByteToUnit(b.r), f);
            result.g = Lerp(ByteToUnit(a.g), ByteToUnit(b.g), f);
            result.b = Lerp(ByteToUnit(a.b), ByteToUnit(b.b), f);
            break;
        }
        result.r = ByteToUnit(m_Keys[i].r);
        result.g = ByteToUnit(m_Keys[i].g);
        result.b = ByteToUnit(m_Keys[i].b);
    }

    for (int i = 0; i < alphaKeys; ++i)
    {
        if (m_AlphaTimes[i] > time)
        {
            const int previous = i > 0 ? i - 1 : 0;
            const float f = KeyFactor(t, m_AlphaTimes[previous], m_AlphaTimes[i]);
            result.a = f * ByteToUnit(m_Keys[i].a) + (1.0f - f) * ByteToUnit(m_Keys[previous].a);
            break;
        }
        result.a = ByteToUnit(m_Keys[i].a);
    }

    return ColorRGBA::FromColorRGBAf(result);
}

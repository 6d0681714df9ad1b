// Single-precision scalar functions for scripts. Every formula runs on the
// runtime's widened (double) values and rounds only where a float is stored,
// passed or returned, so results depend on that evaluation and on the exact
// constants below.
using System;
using System.Runtime.CompilerServices;

namespace DovedArizez
{
    public static class Mathf
    {
        // Relative tolerance of Approximately (the float nearest 1e-6).
        const float kApproximateFactor = 1e-06f;
        // Absolute floor of Approximately: eight times the smallest normal float.
        const float kApproximateFloor = 9.403955e-38f;
        const float kMinSmoothTime = 0.0001f;

        public static float Sin(float f) { return (float)Math.Sin(f); }
        public static float Cos(float f) { return (float)Math.Cos(f); }
        public static float Asin(float f) { return (float)Math.Asin(f); }
        public static float Acos(float f) { return (float)Math.Acos(f); }
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        public static float Atan2(float y, float x) { return (float)Math.Atan2(y, x); }

        // -0 and NaN pass unchanged: neither compares below 0.
        public static float Abs(float f) { return f < 0f ? -f : f; }
        // Raises OverflowException for int.MinValue.
        public static int Abs(int value) { return Math.Abs(value); }

        public static float Min(float a, float b) { return a < b ? a : b; }
        public static int Min(int a, int b) { return a < b ? a : b; }
        public static float Max(float a, float b) { return a > b ? a : b; }
        public static int Max(int a, int b) { return a > b ? a : b; }

        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
        public static float Floor(float f) { return (float)Math.Floor(f); }
        // Halves go to the even neighbour.
        public static float Round(float f) { return (float)Math.Round(f); }
        public static int FloorToInt(float f) { return (int)Math.Floor(f); }
        public static int RoundToInt(float f) { return (int)Math.Round(f); }

        // 1 for 0 and -0 alike; NaN gives -1.
        public static float Sign(float f) { return f >= 0f ? 1f : -1f; }

        // The minimum is tested first, so reversed bounds give min.
        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static float Clamp01(float value)
        {
            if (value < 0f)
                return 0f;
            if (value > 1f)
                return 1f;
            return value;
        }

        public static float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }

        public static float SmoothStep(float from, float to, float t)
        {
            t = Clamp01(t);
            t = -2f * t * t * t + 3f * t * t;
            return to * t + from * (1f - t);
        }

        public static bool Approximately(float a, float b)
        {
            return Abs(b - a) < Max(kApproximateFactor * Max(Abs(a), Abs(b)), kApproximateFloor);
        }

        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        // A critically damped spring towards target. The caller keeps the
        // velocity between calls; a step that would pass the target ends on it.
        public static float SmoothDamp(float current, float target, ref float currentVelocity, float smoothTime, float maxSpeed,
                                       float deltaTime)
        {
            smoothTime = Max(kMinSmoothTime, smoothTime);
            float omega = 2f / smoothTime;
            float x = omega * deltaTime;
            float k = 1f / (1f + x + 0.48f * x * x + 0.235f * x * x * x);
            float change = current - target;
            float originalTarget = target;
            float maxChange = maxSpeed * smoothTime;
            change = Clamp(change, -maxChange, maxChange);
            target = current - change;
            float temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * k;
            float output = target + (change + temp) * k;
            if ((0f < originalTarget - current) == (output > originalTarget))
            {
                output = originalTarget;
                currentVelocity = (output - originalTarget) / deltaTime;
            }
            return output;
        }

        public static float SmoothDampAngle(float current, float target, ref float currentVelocity, float smoothTime)
        {
            return SmoothDampAngle(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        // Follows the shorter way round; the result is not wrapped.
        public static float SmoothDampAngle(float current, float target, ref float currentVelocity, float smoothTime,
                                            float maxSpeed, float deltaTime)
        {
            target = current + DeltaAngle(current, target);
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, deltaTime);
        }

        // A length of 0 gives NaN.
        public static float Repeat(float t, float length) { return t - Floor(t / length) * length; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern static int ClosestPowerOfTwo(int value);

        // The signed difference in (-180, 180]; exactly 180 stays 180.
        public static float DeltaAngle(float current, float target)
        {
            float delta = Repeat(target - current, 360f);
            if (delta > 180f)
                delta -= 360f;
            return delta;
        }
    }
}

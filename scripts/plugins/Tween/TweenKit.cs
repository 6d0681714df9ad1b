// The game's tweens, driven by a TweenKit runner component added to the
// tweened object on demand. Arguments come as named parameters in a
// Hashtable:
//   ColorTo: "alpha" the target alpha of the renderer's material colour,
//     "time" (1 s), "delay" (0 s).
//   MoveTo: "position" the end point, "time", "delay", "easetype" (a number
//     of the ease table, linear 21 when absent), "islocal" (false: world
//     space), "oncomplete" a method name called by SendMessage on
//     "oncompletetarget" (the tweened object when absent).
//   LookFrom: "looktarget" a point the object first faces, turning from
//     there back to its own rotation over "time" after "delay".
// Count tells how many tweens run on an object; Stop ends them all.
using System.Collections;
using DovedArizez;

public class TweenKit : MonoBehaviour
{
    // Ease numbers, in the kit's table order.
    public enum EaseType
    {
        easeInQuad = 0,
        easeOutQuad = 1,
        easeInOutQuad = 2,
        easeInCubic = 3,
        easeOutCubic = 4,
        easeInOutCubic = 5,
        easeInQuart = 6,
        easeOutQuart = 7,
        easeInOutQuart = 8,
        easeInQuint = 9,
        easeOutQuint = 10,
        easeInOutQuint = 11,
        easeInSine = 12,
        easeOutSine = 13,
        easeInOutSine = 14,
        easeInExpo = 15,
        easeOutExpo = 16,
        easeInOutExpo = 17,
        easeInCirc = 18,
        easeOutCirc = 19,
        easeInOutCirc = 20,
        linear = 21,
    }

    const float kPi = (float)System.Math.PI;
    int running;

    static TweenKit Runner(GameObject target)
    {
        TweenKit kit = target.GetComponent(typeof(TweenKit)) as TweenKit;
        if (kit == null)
            kit = target.AddComponent(typeof(TweenKit)) as TweenKit;
        return kit;
    }

    public static Hashtable Hash(params object[] pairs)
    {
        Hashtable args = new Hashtable();
        for (int i = 0; i + 1 < pairs.Length; i += 2)
            args[pairs[i]] = pairs[i + 1];
        return args;
    }

    public static void ColorTo(GameObject target, Hashtable args)
    {
        if (target == null || args == null)
            return;
        TweenKit kit = Runner(target);
        kit.StartCoroutine(kit.Fade(ToFloat(args["alpha"], 0.0f), ToFloat(args["time"], 1.0f), ToFloat(args["delay"], 0.0f)));
    }

    public static void MoveTo(GameObject target, Hashtable args)
    {
        if (target == null || args == null)
            return;
        if (!(args["position"] is Vector3))
        {
            Debug.LogError("TweenKit.MoveTo " + target.name + ": no \"position\"");
            return;
        }
        TweenKit kit = Runner(target);
        GameObject completeTarget = args["oncompletetarget"] as GameObject;
        kit.StartCoroutine(kit.Move((Vector3)args["position"], ToFloat(args["time"], 1.0f), ToFloat(args["delay"], 0.0f),
                                    EaseOf(args["easetype"]), args["islocal"] is bool && (bool)args["islocal"],
                                    args["oncomplete"] as string, completeTarget != null ? completeTarget : target));
    }

    public static void LookFrom(GameObject target, Hashtable args)
    {
        if (target == null || args == null)
            return;
        if (!(args["looktarget"] is Vector3))
        {
            Debug.LogError("TweenKit.LookFrom " + target.name + ": no \"looktarget\"");
            return;
        }
        TweenKit kit = Runner(target);
        kit.StartCoroutine(kit.Look((Vector3)args["looktarget"], ToFloat(args["time"], 1.0f), ToFloat(args["delay"], 0.0f),
                                    EaseOf(args["easetype"])));
    }

    public static int Count(GameObject target)
    {
        if (target == null)
            return 0;
        TweenKit kit = target.GetComponent(typeof(TweenKit)) as TweenKit;
        return kit != null ? kit.running : 0;
    }

    public static void Stop(GameObject target)
    {
        TweenKit kit = target != null ? target.GetComponent(typeof(TweenKit)) as TweenKit : null;
        if (kit != null)
        {
            kit.StopAllCoroutines();
            kit.running = 0;
        }
    }

    static float ToFloat(object value, float fallback)
    {
        if (value is float) return (float)value;
        if (value is double) return (float)(double)value;
        if (value is int) return (int)value;
        return fallback;
    }

    static EaseType EaseOf(object value)
    {
        if (value is EaseType) return (EaseType)value;
        if (value is int && (int)value >= 0 && (int)value <= (int)EaseType.linear) return (EaseType)(int)value;
        return EaseType.linear;
    }

    // The eased fraction of t in 0..1.
    public static float Ease(EaseType type, float t)
    {
        t = Mathf.Clamp01(t);
        switch (type)
        {
            case EaseType.easeInQuad: return t * t;
            case EaseType.easeOutQuad: return -t * (t - 2.0f);
            case EaseType.easeInOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
            case EaseType.easeInCubic: return t * t * t;
            case EaseType.easeOutCubic: { float u = t - 1.0f; return u * u * u + 1.0f; }
            case EaseType.easeInOutCubic: return t < 0.5f ? 4.0f * t * t * t : (t - 1.0f) * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 1.0f;
            case EaseType.easeInQuart: return t * t * t * t;
            case EaseType.easeOutQuart: { float u = t - 1.0f; return 1.0f - u * u * u * u; }
            case EaseType.easeInOutQuart: { float u = t - 1.0f; return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u; }
            case EaseType.easeInQuint: return t * t * t * t * t;
            case EaseType.easeOutQuint: { float u = t - 1.0f; return 1.0f + u * u * u * u * u; }
            case EaseType.easeInOutQuint: { float u = t - 1.0f; return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f + 16.0f * u * u * u * u * u; }
            case EaseType.easeInSine: return 1.0f - Mathf.Cos(t * kPi * 0.5f);
            case EaseType.easeOutSine: return Mathf.Sin(t * kPi * 0.5f);
            case EaseType.easeInOutSine: return -0.5f * (Mathf.Cos(kPi * t) - 1.0f);
            case EaseType.easeInExpo: return t == 0.0f ? 0.0f : Mathf.Pow(2.0f, 10.0f * (t - 1.0f));
            case EaseType.easeOutExpo: return t == 1.0f ? 1.0f : 1.0f - Mathf.Pow(2.0f, -10.0f * t);
            case EaseType.easeInOutExpo:
                if (t == 0.0f || t == 1.0f) return t;
                return t < 0.5f ? 0.5f * Mathf.Pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * Mathf.Pow(2.0f, -20.0f * t + 10.0f);
            case EaseType.easeInCirc: return 1.0f - Mathf.Sqrt(1.0f - t * t);
            case EaseType.easeOutCirc: { float u = t - 1.0f; return Mathf.Sqrt(1.0f - u * u); }
            case EaseType.easeInOutCirc:
                return t < 0.5f ? 0.5f * (1.0f - Mathf.Sqrt(1.0f - 4.0f * t * t))
                                : 0.5f * (Mathf.Sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
            default: return t;
        }
    }

    IEnumerator Fade(float alpha, float time, float delay)
    {
        ++running;
        if (delay > 0.0f)
            yield return new WaitForSeconds(delay);
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r != null)
        {
            Material m = r.material;
            Color start = m.color;
            float elapsed = 0.0f;
            while (elapsed < time)
            {
                elapsed += Time.deltaTime;
                Color c = start;
                c.a = Mathf.Lerp(start.a, alpha, time > 0.0f ? elapsed / time : 1.0f);
                m.color = c;
                yield return null;
            }
            Color last = start;
            last.a = alpha;
            m.color = last;
        }
        --running;
    }

    IEnumerator Move(Vector3 end, float time, float delay, EaseType ease, bool local, string onComplete, GameObject completeTarget)
    {
        ++running;
        if (delay > 0.0f)
            yield return new WaitForSeconds(delay);
        Vector3 start = local ? transform.localPosition : transform.position;
        float elapsed = 0.0f;
        // The object stays at the start for the frame the move begins in.
        while (elapsed < time)
        {
            yield return null;
            elapsed += Time.deltaTime;
            Vector3 p = Vector3.Lerp(start, end, Ease(ease, elapsed / time));
            if (local) transform.localPosition = p; else transform.position = p;
        }
        if (local) transform.localPosition = end; else transform.position = end;
        --running;
        if (!string.IsNullOrEmpty(onComplete) && completeTarget != null)
            completeTarget.SendMessage(onComplete, SendMessageOptions.DontRequireReceiver);
    }

    // The normalised blend of two rotations along the shorter way.
    static Quaternion Blend(Quaternion a, Quaternion b, float t)
    {
        float sign = Quaternion.Dot(a, b) < 0.0f ? -1.0f : 1.0f;
        float x = a.x + (b.x * sign - a.x) * t, y = a.y + (b.y * sign - a.y) * t;
        float z = a.z + (b.z * sign - a.z) * t, w = a.w + (b.w * sign - a.w) * t;
        float n = Mathf.Sqrt(x * x + y * y + z * z + w * w);
        return n > 0.0f ? new Quaternion(x / n, y / n, z / n, w / n) : b;
    }

    IEnumerator Look(Vector3 from, float time, float delay, EaseType ease)
    {
        ++running;
        Quaternion end = transform.rotation;
        transform.LookAt(from);
        Quaternion start = transform.rotation;
        if (delay > 0.0f)
            yield return new WaitForSeconds(delay);
        float elapsed = 0.0f;
        while (elapsed < time)
        {
            yield return null;
            elapsed += Time.deltaTime;
            transform.rotation = Blend(start, end, Ease(ease, elapsed / time));
        }
        transform.rotation = end;
        --running;
    }
}

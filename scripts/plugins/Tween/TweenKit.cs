// Colour fades of the game's objects: "alpha" the target alpha, "time" the
// fade's length and "delay" the wait before it, in seconds.
using System.Collections;
using DovedArizez;

public class TweenKit : MonoBehaviour
{
    int running;

    public static void ColorTo(GameObject target, Hashtable args)
    {
        if (target == null || args == null)
            return;
        TweenKit kit = target.GetComponent(typeof(TweenKit)) as TweenKit;
        if (kit == null)
            kit = target.AddComponent(typeof(TweenKit)) as TweenKit;
        kit.StartCoroutine(kit.Fade(ToFloat(args["alpha"], 0.0f), ToFloat(args["time"], 1.0f), ToFloat(args["delay"], 0.0f)));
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
}

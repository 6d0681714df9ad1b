// Holds a callback of two values that runs once: the first Fire calls it
// and clears it, a later Fire destroys the holder's object.
using System;
using DovedArizez;

public class OneShotCallback : MonoBehaviour
{
    public Action<object, object> callback;

    public static OneShotCallback Attach(GameObject target, Action<object, object> callback)
    {
        if (target == null)
            return null;
        OneShotCallback holder = target.AddComponent(typeof(OneShotCallback)) as OneShotCallback;
        holder.callback = callback;
        return holder;
    }

    public void Fire(object first, object second)
    {
        if (callback != null)
        {
            Action<object, object> run = callback;
            callback = null;
            run(first, second);
        }
        else
            Destroy(gameObject);
    }
}

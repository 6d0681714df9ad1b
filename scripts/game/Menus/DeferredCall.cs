// Runs a callback in the next update of a game object made for it, then
// destroys that object: a button's action that must wait for the frame
// after the tap.
using System;
using DovedArizez;

public class DeferredCall : MonoBehaviour
{
    const string kObjectName = "DeferredCall";

    Action callback;

    public static DeferredCall NextFrame(Action callback)
    {
        GameObject holder = new GameObject(kObjectName);
        DeferredCall call = holder.AddComponent(typeof(DeferredCall)) as DeferredCall;
        call.callback = callback;
        return call;
    }

    void Update()
    {
        Action run = callback;
        callback = null;
        Destroy(gameObject);
        if (run != null)
            run();
    }
}

// The basketball: it turns the hall's touch messages and the engine's
// collision and trigger messages into calls of the game's handlers, and
// removes itself 4 s after a throw or once it has bounced often enough.
using System.Collections;
using DovedArizez;

public delegate void BasketballRayHandler(Basketball ball, Ray ray);
public delegate void BasketballCollisionHandler(Basketball ball, Collision collision);
public delegate void BasketballTriggerHandler(Basketball ball, Collider trigger);

public class Basketball : HallObjectBase
{
    const float kLifetime = 4.0f;

    public BasketballRayHandler touchDownHandler;
    public BasketballRayHandler dragHandler;
    public BasketballRayHandler releaseHandler;
    public BasketballCollisionHandler collisionHandler;
    public BasketballTriggerHandler triggerEnterHandler;
    public BasketballTriggerHandler triggerExitHandler;
    public bool inNetZone;
    public bool isThrown;
    public bool scored;
    public bool isGrabbed;
    public int bounces;
    public int maxBounces = 4;
    public Vector3 grabOffset = Vector3.zero;

    void OnHallTouchDown(Ray ray)
    {
        if (touchDownHandler != null)
            touchDownHandler(this, ray);
    }

    void OnHallTouchDrag(Ray ray)
    {
        if (dragHandler != null)
            dragHandler(this, ray);
    }

    void OnHallTouchUp(Ray ray)
    {
        if (releaseHandler != null)
            releaseHandler(this, ray);
    }

    void OnCollisionEnter(Collision collision)
    {
        if (collisionHandler != null)
            collisionHandler(this, collision);
    }

    void OnTriggerEnter(Collider other)
    {
        if (triggerEnterHandler != null)
            triggerEnterHandler(this, other);
    }

    void OnTriggerExit(Collider other)
    {
        if (triggerExitHandler != null)
            triggerExitHandler(this, other);
    }

    public void RestartLifetime()
    {
        StopCoroutine("LifetimeRoutine");
        StartCoroutine("LifetimeRoutine");
    }

    public void StopLifetime() { StopCoroutine("LifetimeRoutine"); }

    IEnumerator LifetimeRoutine()
    {
        float t = kLifetime;
        while (t > 0.0f && bounces < maxBounces)
        {
            yield return new WaitForEndOfFrame();
            t -= Time.deltaTime;
        }
        Destroy(gameObject);
    }
}

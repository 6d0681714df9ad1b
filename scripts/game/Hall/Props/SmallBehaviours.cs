// Small behaviours of hall and mini-game objects: an animation speed
// setter, a guard that keeps fast rigid bodies from passing through thin
// colliders, and a hall object that reports its taps at the media stop.
using DovedArizez;

public class AnimationSpeedSetter : MonoBehaviour
{
    public float speed = 1.0f;

    void Start()
    {
        Animation playing = animation;
        if (playing == null)
            return;
        foreach (AnimationState state in playing)
            state.speed = speed;
    }
}

// A body that moves further in one physics step than its smallest extent
// could pass through a collider between two steps; the guard casts along
// the step's movement and puts the body back just in front of what it hit.
public class TunnelingGuard : MonoBehaviour
{
    public Rigidbody body;
    public int layerMask = -1;
    public float skinWidth = 0.1f;
    public float minimumExtent;
    public float partialExtent;
    public float sqrMinimumExtent;
    public Vector3 previousPosition;

    void Awake()
    {
        body = rigidbody;
        if (body == null)
        {
            Debug.LogError("TunnelingGuard on " + name + " has no rigid body");
            enabled = false;
            return;
        }
        previousPosition = body.position;
        Collider own = collider;
        Vector3 e = own != null ? own.bounds.extents : Vector3.zero;
        minimumExtent = Mathf.Min(Mathf.Min(e.x, e.y), e.z);
        partialExtent = minimumExtent * (1.0f - skinWidth);
        sqrMinimumExtent = minimumExtent * minimumExtent;
    }

    void FixedUpdate()
    {
        if (body == null)
            return;
        Vector3 move = body.position - previousPosition;
        float sqrLength = move.sqrMagnitude;
        if (sqrLength > sqrMinimumExtent)
        {
            float length = Mathf.Sqrt(sqrLength);
            RaycastHit hit;
            if (Physics.Raycast(previousPosition, move, out hit, length, layerMask))
                body.position = hit.point - (move / length) * partialExtent;
        }
        previousPosition = body.position;
    }
}

// A hall object that logs the mini-game station event when it is tapped
// while the hall stands at its media stop.
public class HallTapLogger : HallObjectBase
{
    const float kTapReach = 20.0f;

    void OnHallTouchUp(Ray ray)
    {
        Collider own = collider;
        RaycastHit hit;
        if (own == null || !own.Raycast(ray, out hit, kTapReach))
            return;
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall != null && hall.IsStopNamed())
            AnalyticsLogger.LogGameEvent(AnalyticsEvent.MiniGameStation);
    }
}

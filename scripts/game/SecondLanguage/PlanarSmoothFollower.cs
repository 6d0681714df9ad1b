// Follows the leader in x and y with a smoothed lag; depth (z) is left
// alone, as for a side-on camera.
using DovedArizez;

public class PlanarSmoothFollower : MonoBehaviour
{
    public Transform leader;
    public float lagSeconds = 0.3f;
    public Vector2 followVelocity = Vector2.zero;

    Transform own;

    void Start()
    {
        own = transform;
    }

    void Update()
    {
        if (leader == null || own == null)
            return;
        Vector3 place = own.position;
        place.x = Mathf.SmoothDamp(place.x, leader.position.x, ref followVelocity.x, lagSeconds);
        own.position = place;
        place = own.position;
        place.y = Mathf.SmoothDamp(place.y, leader.position.y, ref followVelocity.y, lagSeconds);
        own.position = place;
    }
}

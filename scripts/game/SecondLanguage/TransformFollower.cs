// Keeps the object at its leader's position and, when asked, heading the
// same way.
using DovedArizez;

public class TransformFollower : MonoBehaviour
{
    public Transform leader;
    public bool copyHeading;

    Transform own;

    void Start()
    {
        own = transform;
    }

    void Update()
    {
        if (leader == null || own == null)
            return;
        own.position = leader.position;
        if (copyHeading)
            own.forward = leader.forward;
    }
}

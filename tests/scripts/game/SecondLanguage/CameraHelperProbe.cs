// The camera and motion helpers in the running program. The probe prints
// the zoom cameras' requested, goal and applied zooms; drives the ease
// camera "ZoomD" (a larger zoom on frame 10, a smaller one on frame 20,
// set after the frame's updates); turns "Clamped" to yaws of 20, 50 and -50
// and prints what the clamp left; prints where the followers are; and moves
// the kinematic ball "Roller" by an eighth of its circumference a frame
// from frame 40 to 47, printing where its x axis points before each move.
using DovedArizez;

public class CameraHelperProbe : MonoBehaviour
{
    CollisionZoomCamera[] zooms;
    Transform clamped, follower, copier, roller;
    TiltRollingBall ball, rolling;

    static T Find<T>(string name) where T : Component
    {
        GameObject found = GameObject.Find(name);
        return found != null ? found.GetComponent<T>() : null;
    }

    void Start()
    {
        zooms = new CollisionZoomCamera[] { Find<CollisionZoomCamera>("ZoomA"), Find<CollisionZoomCamera>("ZoomB"),
                                            Find<CollisionZoomCamera>("ZoomC"), Find<CollisionZoomCamera>("ZoomD") };
        clamped = Find<Transform>("Clamped");
        follower = Find<Transform>("Follower");
        copier = Find<Transform>("Copier");
        ball = Find<TiltRollingBall>("Ball");
        rolling = Find<TiltRollingBall>("Roller");
        roller = rolling.transform;
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (frame == 30)
            clamped.localEulerAngles = new Vector3(0f, 20f, 0f);
        else if (frame == 32)
            clamped.localEulerAngles = new Vector3(0f, 50f, 0f);
        else if (frame == 34)
            clamped.localEulerAngles = new Vector3(0f, -50f, 0f);
        // The roller is read here, after every late step of the frame before.
        if (frame >= 39 && frame <= 48)
            Debug.Log("sl-roll frame " + frame + " right " + StickProbe.F(roller.right));
        if (frame >= 40 && frame <= 47)
            roller.position += new Vector3(rolling.rollCircumference / 8f, 0f, 0f);
    }

    void LateUpdate()
    {
        int frame = Time.frameCount;
        string line = "sl-camera frame " + frame;
        foreach (CollisionZoomCamera zoom in zooms)
            line += " " + zoom.gameObject.name + " " + StickProbe.F(zoom.requestedZoom) + "/" + StickProbe.F(zoom.goalZoom)
                    + "/" + StickProbe.F(zoom.appliedZoom);
        line += " yaw " + StickProbe.F(clamped.localEulerAngles.y);
        line += " follower " + StickProbe.F(follower.position);
        line += " copier " + StickProbe.F(copier.position) + " heading " + StickProbe.F(copier.forward);
        line += " push " + StickProbe.F(ball.pushVector) + " velocity " + StickProbe.F(ball.GetComponent<Rigidbody>().velocity);
        Debug.Log(line);

        if (frame == 10)
            zooms[3].requestedZoom = 8f;
        else if (frame == 20)
            zooms[3].requestedZoom = 1f;
    }
}

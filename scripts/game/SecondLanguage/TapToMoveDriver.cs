// Walks a character to the point of the floor a finger taps or holds; two
// fingers pinch to zoom the camera or twist to turn the camera rig. An
// on-screen icon jumps.
using DovedArizez;

public class TapToMoveDriver : MonoBehaviour
{
    public GameObject viewObject;
    public Transform camRig;
    public GUITexture jumpIcon;
    public CollisionZoomCamera zoomer;
    public Camera viewCamera;
    public float walkSpeed;
    public float liftSpeed;
    public float airControl = 0.25f;
    public float minTargetDistance = 1.0f;
    public float steerDelay = 0.25f;
    public bool pinchAllowed;
    public bool twistAllowed;
    public float pinchThreshold;
    public float pinchGain;
    public float twistThreshold = 1.0f;
    public int[] gestureFingers = new int[] { -1, -1 };
    public Vector2[] gestureStartPoints = new Vector2[2];
    public int[] gestureStartFrames = new int[2];
    public float gestureStartTime;
    public TapControlState gestureState = TapControlState.NoTouch;
    public Vector3 walkTarget;
    public bool walking = false;
    public float rigYawGoal = 0f;
    public float rigYawVelocity = 0f;
    public Vector3 carriedVelocity;

    const float kDegreesToRadians = 0.017453292f;
    const float kRadiansToDegrees = 57.29578f;

    Transform own;
    CharacterController character;

    void Start()
    {
        own = transform;
        character = GetComponent<CharacterController>();
        if (viewObject != null)
        {
            zoomer = viewObject.GetComponent<CollisionZoomCamera>();
            viewCamera = viewObject.GetComponent<Camera>();
        }
        CharacterMotion.PlaceAtSpawn(own);
    }

    void EndPlay()
    {
        enabled = false;
    }

    void Update()
    {
        if (character == null)
            return;
        TrackGesture();
        CharacterStep();
    }

    void LateUpdate()
    {
        if (camRig == null)
            return;
        Vector3 angles = camRig.eulerAngles;
        angles.y = Mathf.SmoothDampAngle(angles.y, rigYawGoal, ref rigYawVelocity, 0.3f);
        camRig.eulerAngles = angles;
    }

    void RecordFinger(int slot, Touch touch)
    {
        gestureFingers[slot] = touch.fingerId;
        gestureStartPoints[slot] = touch.position;
        gestureStartFrames[slot] = Time.frameCount;
    }

    static bool IsCurrent(TouchPhase phase)
    {
        return phase == TouchPhase.Moved || phase == TouchPhase.Stationary || phase == TouchPhase.Ended;
    }

    void TrackGesture()
    {
        if (Input.touchCount == 0)
        {
            gestureState = TapControlState.NoTouch;
            gestureFingers[0] = -1;
            gestureFingers[1] = -1;
            return;
        }
        Touch[] touches = Input.touches;
        bool found0 = false;
        bool found1 = false;
        Touch touch0 = new Touch();
        Touch touch1 = new Touch();

        // The steps run in order within one frame, so a finger that lands
        // can move the state on more than once.
        if (gestureState == TapControlState.NoTouch)
        {
            foreach (Touch touch in touches)
            {
                if (touch.phase == TouchPhase.Ended || touch.phase == TouchPhase.Canceled)
                    continue;
                gestureState = TapControlState.OneFinger;
                gestureStartTime = Time.time;
                RecordFinger(0, touch);
                break;
            }
        }

        if (gestureState == TapControlState.OneFinger)
        {
            foreach (Touch touch in touches)
            {
                if (touch.phase == TouchPhase.Canceled)
                    continue;
                if (touches.Length >= 2 && touch.fingerId != gestureFingers[0])
                {
                    gestureState = TapControlState.TwoFingers;
                    RecordFinger(1, touch);
                    break;
                }
                if (touches.Length == 1 && touch.fingerId == gestureFingers[0]
                    && (Time.time > gestureStartTime + steerDelay || touch.phase == TouchPhase.Ended))
                {
                    gestureState = TapControlState.Steering;
                    break;
                }
            }
        }

        if (gestureState == TapControlState.TwoFingers)
        {
            int frame = Time.frameCount;
            foreach (Touch touch in touches)
            {
                if (touch.phase == TouchPhase.Began)
                {
                    if (touch.fingerId == gestureFingers[0] && gestureStartFrames[0] == frame)
                    {
                        touch0 = touch;
                        found0 = true;
                    }
                    else if (touch.fingerId != gestureFingers[0] && touch.fingerId != gestureFingers[1])
                    {
                        gestureFingers[1] = touch.fingerId;
                        touch1 = touch;
                        found1 = true;
                    }
                }
                else if (IsCurrent(touch.phase))
                {
                    if (touch.fingerId == gestureFingers[0])
                    {
                        touch0 = touch;
                        found0 = true;
                    }
                    else if (touch.fingerId == gestureFingers[1])
                    {
                        touch1 = touch;
                        found1 = true;
                    }
                }
            }
            if (!found0)
            {
                gestureState = TapControlState.Releasing;
            }
            else if (found1)
            {
                Vector2 d = gestureStartPoints[1] - gestureStartPoints[0];
                Vector2 c = touch1.position - touch0.position;
                float dot = Vector2.Dot(d.normalized, c.normalized);
                if (dot < 1f && Mathf.Acos(dot) > twistThreshold * kDegreesToRadians)
                    gestureState = TapControlState.Twisting;
                else if (Mathf.Abs(d.magnitude - c.magnitude) > pinchThreshold)
                    gestureState = TapControlState.Pinching;
            }
        }

        if (gestureState == TapControlState.Pinching || gestureState == TapControlState.Twisting)
        {
            found0 = false;
            found1 = false;
            foreach (Touch touch in touches)
            {
                if (!IsCurrent(touch.phase))
                    continue;
                if (touch.fingerId == gestureFingers[0])
                {
                    touch0 = touch;
                    found0 = true;
                }
                else if (touch.fingerId == gestureFingers[1])
                {
                    touch1 = touch;
                    found1 = true;
                }
            }
            if (!found0)
                gestureState = TapControlState.Releasing;
            else if (found1)
                CameraGesture(touch0, touch1);
        }
    }

    void CameraGesture(Touch touch0, Touch touch1)
    {
        Vector2 c = touch1.position - touch0.position;
        Vector2 l = (touch1.position - touch1.deltaPosition) - (touch0.position - touch0.deltaPosition);
        if (twistAllowed && gestureState == TapControlState.Twisting)
        {
            float k = Vector2.Dot(c.normalized, l.normalized);
            if (k < 1f)
            {
                Vector3 turn = Vector3.Cross(new Vector3(c.x, c.y, 0f), new Vector3(l.x, l.y, 0f)).normalized;
                rigYawGoal += Mathf.Acos(k) * kRadiansToDegrees * turn.z;
                if (rigYawGoal < 0f)
                    rigYawGoal += 360f;
                else if (rigYawGoal >= 360f)
                    rigYawGoal -= 360f;
            }
        }
        else if (pinchAllowed && gestureState == TapControlState.Pinching && zoomer != null)
        {
            zoomer.requestedZoom += (c.magnitude - l.magnitude) * pinchGain * Time.deltaTime;
        }
    }

    void CharacterStep()
    {
        if (Input.touchCount == 1 && gestureState == TapControlState.Steering)
        {
            Touch t = Input.GetTouch(0);
            Vector3 point = new Vector3(t.position.x, t.position.y, 0f);
            bool onIcon = jumpIcon != null && jumpIcon.HitTest(point);
            if (onIcon && character.isGrounded)
            {
                CharacterMotion.Jump(character, ref carriedVelocity, liftSpeed);
            }
            else if (!onIcon && t.phase != TouchPhase.Began && viewCamera != null)
            {
                RaycastHit hit;
                if (Physics.Raycast(viewCamera.ScreenPointToRay(point), out hit))
                {
                    if (Vector3.Distance(own.position, hit.point) > minTargetDistance)
                        walkTarget = hit.point;
                    walking = true;
                }
            }
        }

        Vector3 movement = Vector3.zero;
        if (walking)
        {
            Vector3 toTarget = walkTarget - own.position;
            toTarget.y = 0f;
            if (toTarget.magnitude < 1f)
                walking = false;
            else
                movement = toTarget.normalized * walkSpeed;
        }
        CharacterMotion.Step(character, ref carriedVelocity, movement, airControl, false);
        CharacterMotion.Face(character, own);
    }
}

// Walks the walker rig through the hall in the free-walk view mode: the
// rig's character controller carries it, the move joystick (or W, S, A, D)
// walks, and the look joystick, or the device's tilt when there is none
// (or the arrow keys), turns the rig about world up and pitches the pivot.
// The hall controller and the navigator lock and unlock it with the
// walker-lock message; a locked walker ignores every input.
using DovedArizez;

public class HallWalker : MonoBehaviour
{
    public Joystick moveJoystick;
    public Joystick lookJoystick;
    public Transform pitchPivot;
    public GameObject controlsPrefabLarge;
    public GameObject controlsPrefab;
    public Transform body;
    public CharacterController character;
    public float forwardSpeed = 4.0f;
    public float backwardSpeed = 1.0f;
    public float sideSpeed = 1.0f;
    public float airControl = 0.25f;
    public float turnSpeed = 50.0f;
    public float pitchSpeed = 25.0f;
    public float tiltHigh = 0.6f;
    public float tiltLow = 0.4f;
    public float tiltDeadZone = 0.1f;
    public Vector3 fallVelocity = Vector3.zero;
    public Vector2 lastLook = Vector2.zero;
    public bool locked;

    // The look stick's change per frame is scaled to a full look input.
    const float kLookStickScale = 50.0f;

    GameObject controls;

    void Start()
    {
        body = transform;
        character = GetComponent(typeof(CharacterController)) as CharacterController;
        GameObject spawn = GameObject.Find(HallNames.WalkerSpawn);
        if (spawn != null)
            body.position = spawn.transform.position;
    }

    // The walker-lock message. The on-screen controls come with the first
    // unlock (the hall enters free walk) and are hidden while locked.
    public void OnWalkerLock(bool value)
    {
        locked = value;
        if (!value && controls == null && (controlsPrefab != null || controlsPrefabLarge != null))
            BuildControls();
        if (controls != null)
            SetControlsHidden(value);
    }

    // The controls prefab for the screen's class: 4:3 screens have the large
    // one. Its two joysticks are children of fixed names.
    public void BuildControls()
    {
        GameObject prefab = GameCatalog.GetScreenClass() == 1 ? controlsPrefabLarge : controlsPrefab;
        controls = prefab != null ? Instantiate(prefab) as GameObject : null;
        if (controls == null)
        {
            Debug.LogError("HallWalker: the walker's controls could not be made");
            return;
        }
        moveJoystick = ChildJoystick(HallNames.MoveJoystick);
        lookJoystick = ChildJoystick(HallNames.LookJoystick);
    }

    Joystick ChildJoystick(string name)
    {
        Transform child = controls.transform.Find(name);
        return child != null ? child.GetComponent(typeof(Joystick)) as Joystick : null;
    }

    public void SetControlsHidden(bool hide)
    {
        if (moveJoystick != null)
            moveJoystick.SetHidden(hide);
        if (lookJoystick != null)
            lookJoystick.SetHidden(hide);
    }

    public void Shutdown()
    {
        if (moveJoystick != null)
            moveJoystick.gameObject.active = false;
        if (lookJoystick != null)
            lookJoystick.gameObject.active = false;
        enabled = false;
    }

    static bool Key(KeyCode key) { return Input.GetKey(key); }

    void Update()
    {
        if (locked || body == null || character == null)
            return;
        float dt = Time.deltaTime;
        if (moveJoystick != null)
            Walk(dt);
        if (!character.isGrounded)
            return;
        Look(dt);
    }

    void Walk(float dt)
    {
        float jx = moveJoystick.position.x, jy = moveJoystick.position.y;
        Vector3 d = body.TransformDirection(jx, 0.0f, jy);
        d.y = 0.0f;
        d = d.normalized;
        // Sideways wins a tie: a stick at 45 degrees steps aside.
        if (Mathf.Abs(jy) <= Mathf.Abs(jx))
            d = d * (sideSpeed * Mathf.Abs(jx));
        else if (jy <= 0.0f)
            d = d * (backwardSpeed * Mathf.Abs(jy));
        else
            d = d * (forwardSpeed * Mathf.Abs(jy));

        if (Key(KeyCode.W))
            d = body.TransformDirection(Vector3.forward) * forwardSpeed;
        else if (Key(KeyCode.S))
            d = body.TransformDirection(0.0f, 0.0f, -1.0f) * backwardSpeed;
        if (Key(KeyCode.A))
            d = body.TransformDirection(-1.0f, 0.0f, 0.0f) * sideSpeed;
        else if (Key(KeyCode.D))
            d = body.TransformDirection(1.0f, 0.0f, 0.0f) * sideSpeed;

        Vector3 gravity = Physics.gravity;
        if (!character.isGrounded)
        {
            fallVelocity.y += gravity.y * dt;
            d.x *= airControl;
            d.z *= airControl;
        }
        character.Move((d + fallVelocity + gravity) * dt);
        if (character.isGrounded)
            fallVelocity = Vector3.zero;
    }

    void Look(float dt)
    {
        float lx = 0.0f, ly = 0.0f;
        if (lookJoystick != null)
        {
            // The first touched frame has no previous place: it turns nothing.
            Vector2 p = lookJoystick.position;
            if (p != Vector2.zero && lastLook != Vector2.zero)
            {
                lx = (p.x - lastLook.x) * kLookStickScale;
                ly = (p.y - lastLook.y) * kLookStickScale;
            }
            lastLook = p;
        }
        else
        {
            Vector3 a = Input.acceleration;
            if (a.z < 0.0f && a.x < 0.0f)
            {
                float h = Mathf.Abs(a.x);
                if (h >= tiltHigh)
                    ly = (h - tiltHigh) / (1.0f - tiltHigh);
                else if (h <= tiltLow)
                    ly = -(tiltLow - h) / tiltLow;
            }
            if (Mathf.Abs(a.y) >= tiltDeadZone)
                lx = -Mathf.Sign(a.y) * (Mathf.Abs(a.y) - tiltDeadZone) / (1.0f - tiltDeadZone);
        }
        if (Key(KeyCode.Left))
            lx = -1.0f;
        else if (Key(KeyCode.Right))
            lx = 1.0f;
        if (Key(KeyCode.Up))
            ly = 1.0f;
        else if (Key(KeyCode.Down))
            ly = -1.0f;

        lx *= turnSpeed * dt;
        ly *= pitchSpeed * dt;
        body.Rotate(Vector3.up, lx, Space.World);
        if (pitchPivot != null)
            pitchPivot.Rotate(Vector3.right, -ly, Space.Self);
    }
}

// One ball of the rolled-ball lane, thrown by the station. It runs on the
// rigid-body physics; after the ramp it carries its own gravity, which
// grows from half the world's to the full, is pulled into a hole by the
// hole's funnel and scores the hole's points. It finishes once: by the
// lane's end trigger after scoring, by its lifetime, or by the station's
// reset, whichever comes first.
using System.Collections;
using DovedArizez;

public class RolledBall : MonoBehaviour
{
    public AudioClip bounceSound;
    public AudioClip score10Sound;
    public AudioClip score20Sound;
    public AudioClip score30Sound;
    public AudioClip score40Sound;
    public AudioClip score50Sound;
    public AudioClip score100Sound;
    RolledBallGame owner;
    public float lifetime = 2.5f;
    public float gravityScale = 0.5f;
    public float gravityRampInterval = 0.1f;
    public float gravityRampStep = 0.1f;
    public float rampSpeedFactor = 0.5f;
    public float rampLift = 0.65f;
    public bool scored;
    // Set by the first ReleaseAndDestroy: the destroy is deferred to the end
    // of the frame, and a second finish in the same frame (the end trigger
    // and the lifetime, say) must not count the ball again.
    bool finished;

    public RolledBallGame game { get { return owner; } set { owner = value; } }

    public bool IsFinished { get { return finished; } }

    void Start() { StartCoroutine(RampUpGravity()); }

    void FixedUpdate()
    {
        Rigidbody body = rigidbody;
        if (body != null && !body.useGravity)
            body.AddForce(Physics.gravity * gravityScale);
    }

    IEnumerator RampUpGravity()
    {
        while (gravityScale <= 1.0f)
        {
            yield return new WaitForSeconds(gravityRampInterval);
            gravityScale += gravityRampStep;
        }
    }

    public IEnumerator RemoveLater()
    {
        yield return new WaitForSeconds(lifetime);
        ReleaseAndDestroy();
    }

    void OnTriggerEnter(Collider other)
    {
        if (finished || other == null)
            return;
        Rigidbody body = rigidbody;
        string zone = other.gameObject.name;
        if (zone == HallNames.LaneHoleTrigger)
        {
            if (scored)
                return;
            if (body != null)
                body.velocity = Vector3.zero;
            ScoreHole hole = other.GetComponent(typeof(ScoreHole)) as ScoreHole;
            if (hole == null)
                return;
            scored = true;
            if (owner != null)
                owner.Score = owner.Score + hole.points;
            PlayScoreSound(hole.points);
        }
        else if (zone == HallNames.LaneRampTrigger)
        {
            if (body == null)
                return;
            Vector3 v = body.velocity;
            float speed = v.magnitude * rampSpeedFactor;
            Vector3 direction = Vector3.Lerp(v.normalized, Vector3.up, rampLift).normalized;
            body.velocity = direction * speed;
            body.AddForce(0.0f, 50.0f, 0.0f);
            body.useGravity = false;
        }
        else if (zone == HallNames.LaneBounceTrigger)
        {
            if (body != null)
                body.velocity = Vector3.Reflect(body.velocity, Vector3.down) * 0.5f;
            PlayBounceSound();
        }
        else if (zone == HallNames.LaneEndTrigger)
        {
            if (scored)
                ReleaseAndDestroy();
        }
    }

    void OnTriggerStay(Collider other)
    {
        if (scored || finished || other == null || other.gameObject.name != HallNames.LaneFunnelTrigger)
            return;
        Transform parent = other.transform.parent;
        ScoreHole hole = parent != null ? parent.GetComponent(typeof(ScoreHole)) as ScoreHole : null;
        Rigidbody body = rigidbody;
        if (hole == null || body == null)
            return;
        body.AddForce((parent.position - transform.position).normalized * hole.pullForce);
    }

    public void ReleaseAndDestroy()
    {
        if (finished)
            return;
        finished = true;
        if (owner != null)
            owner.BallFinished(this);
        Destroy(gameObject);
    }

    public void PlayScoreSound(int points)
    {
        AudioClip clip = points >= 100 ? score100Sound : points >= 50 ? score50Sound : points >= 40 ? score40Sound :
                         points >= 30 ? score30Sound : points >= 20 ? score20Sound : points >= 10 ? score10Sound : null;
        if (clip != null)
            GameCatalog.PlaySoundAtCamera(clip);
    }

    public void PlayBounceSound() { GameCatalog.PlaySoundAtCamera(bounceSound); }
}

// A ball pushed by tilting the device; it turns as far as it rolled, so
// that it looks rolled rather than slid.
using DovedArizez;

public class TiltRollingBall : MonoBehaviour
{
    public Vector3 pushVector = Vector3.zero;
    public float pushGain;
    public float rollCircumference;
    public Vector3 priorPosition;

    Rigidbody body;

    void Start()
    {
        body = GetComponent<Rigidbody>();
        Collider shape = GetComponent<Collider>();
        if (shape != null)
            rollCircumference = 6.2831855f * shape.bounds.extents.x;
        priorPosition = transform.position;
    }

    void Update()
    {
        Vector3 a = Input.acceleration;
        pushVector.x = -a.y;
        pushVector.z = a.x;
        if (body != null)
            body.AddForce(pushVector * pushGain * Time.deltaTime);
    }

    void LateUpdate()
    {
        Vector3 now = transform.position;
        Vector3 d = now - priorPosition;
        if (rollCircumference > 0f)
            transform.Rotate(new Vector3(d.z, 0f, -d.x) / rollCircumference * 360f, Space.World);
        priorPosition = now;
    }
}

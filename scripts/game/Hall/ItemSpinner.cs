// Turns the item shown in the hall's item viewer about world up.
using DovedArizez;

public class ItemSpinner : MonoBehaviour
{
    public float degreesPerSecond = 30.0f;

    void Update() { transform.Rotate(Vector3.up, degreesPerSecond * Time.deltaTime, Space.World); }
}

// The primitive test's script: makes a cube through the engine interface
// when it starts and says so.
using DovedArizez;

public class PrimitiveProbe : MonoBehaviour
{
    void Start()
    {
        GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
        Debug.Log("primitive-probe made " + (cube != null ? cube.name : "nothing"));
    }
}

// A script component with a curve field whose initializer makes two keys;
// the data file gives it other keys and wrap modes. In its Start it writes
// what it holds:
//   curve-probe keys <count> at1 <value at time 1> post <post wrap mode>
using DovedArizez;

public class CurveProbe : MonoBehaviour
{
    public AnimationCurve curve = AnimationCurve.Linear(0, 0, 1, 1);

    void Start()
    {
        Debug.Log("curve-probe keys " + curve.length + " at1 " + curve.Evaluate(1) + " post " + curve.postWrapMode);
    }
}

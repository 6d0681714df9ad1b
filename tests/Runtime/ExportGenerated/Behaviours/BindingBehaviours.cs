// Script components of the binding tests, compiled against the engine
// interface: two classes of one kind of name, with and without a namespace,
// and a holder of a curve field.
using DovedArizez;

namespace Probes
{
    public class Namespaced : MonoBehaviour {}
}

public class Plain : MonoBehaviour {}

public class CurveHolder : MonoBehaviour
{
    public AnimationCurve curve;
}

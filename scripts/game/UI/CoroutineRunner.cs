// Keeps a coroutine alive on an object of the caller's choosing: the
// runner component added to the host runs the coroutine to its end and
// then removes itself. Destroying the host ends both.
using System.Collections;
using DovedArizez;

public class CoroutineRunner : MonoBehaviour
{
    public static Coroutine Run(GameObject host, IEnumerator routine)
    {
        if (host == null || routine == null)
            return null;
        CoroutineRunner runner = host.AddComponent(typeof(CoroutineRunner)) as CoroutineRunner;
        return runner.StartCoroutine(runner.RunAndRemove(routine));
    }

    IEnumerator RunAndRemove(IEnumerator routine)
    {
        yield return StartCoroutine(routine);
        if (this != null)
            Destroy(this);
    }
}

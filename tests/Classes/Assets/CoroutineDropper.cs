// A script component that starts coroutines and drops what StartCoroutine
// returns: in its first Update eight short coroutines (each waits one frame
// and ends); in its fourth it forces a full collection, whose finalisers
// hand the coroutines' records back to the engine, and writes
//   coroutine-dropper collected
using System;
using System.Collections;
using DovedArizez;

public class CoroutineDropper : MonoBehaviour
{
    int m_Frame;

    IEnumerator Short()
    {
        yield return null;
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 1)
            for (int i = 0; i < 8; ++i)
                StartCoroutine(Short());
        if (m_Frame == 4)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
            Debug.Log("coroutine-dropper collected");
        }
    }
}

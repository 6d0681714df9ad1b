// A script component that probes Object, GameObject, Component and
// MonoBehaviour on the running engine. Each probe returns one text of
// "name=value" entries separated by ";", which the native test compares
// entry by entry; frame-spanning probes write through TestLog.
using System;
using System.Collections;
using DovedArizez;

public class InterfaceProbe : MonoBehaviour
{
    static string Caught(Action action)
    {
        try
        {
            action();
            return "none";
        }
        catch (Exception e)
        {
            return e.GetType().Name;
        }
    }

    public string ObjectRules()
    {
        string text = "";
        GameObject a = new GameObject("A");
        GameObject b = new GameObject("B");
        GameObject live = new GameObject("Live");
        int id = a.GetInstanceID();
        text += "ids=" + (id != 0 && id != b.GetInstanceID()) + ";";
        text += "hash=" + (a.GetHashCode() == id) + ";";
        DestroyImmediate(a);
        DestroyImmediate(b);
        text += "deadEqualsNull=" + (a == null) + ";";
        text += "deadNotUnequalNull=" + (a != null) + ";";
        text += "deadBool=" + (a ? "True" : "False") + ";";
        text += "deadEqualsNullArg=" + a.Equals(null) + ";";
        text += "deadEqualsDead=" + (a == b) + ";";
        text += "deadEqualsDeadByEquals=" + a.Equals(b) + ";";
        text += "liveEqualsDead=" + (live == a) + ";";
        text += "liveEqualsItself=" + live.Equals(live) + ";";
        text += "liveEqualsString=" + live.Equals("Live") + ";";
        text += "keepsID=" + (a.GetInstanceID() == id) + ";";
        text += "deadName=" + Caught(delegate { string n = a.name; }) + ";";
        text += "deadToString=" + a.ToString() + ";";
        text += "deadTransform=" + Caught(delegate { Transform t = a.transform; }) + ";";
        text += "destroyNull=" + Caught(delegate { Destroy(null); DestroyImmediate(null); Destroy(a); }) + ";";

        GameObject hall = new GameObject("Hall");
        text += "transformText=" + hall.transform.ToString() + ";";
        text += "gameObjectText=" + hall.ToString() + ";";
        text += "defaultName=" + new GameObject().name + ";";
        text += "hasTransform=" + (new GameObject().transform != null) + ";";
        text += "selfGameObject=" + (hall.gameObject == hall) + ";";
        hall.name = "Renamed";
        text += "renamed=" + hall.name + ";";

        GameObject coin = new GameObject("Coin");
        DovedArizez.Object clone = Instantiate(coin);
        DovedArizez.Object again = Instantiate(clone);
        text += "clone=" + clone.name + ";";
        text += "cloneOfClone=" + again.name + ";";
        text += "cloneIsGameObject=" + (clone is GameObject) + ";";
        text += "instantiateNull=" + Caught(delegate { Instantiate(null); }) + ";";
        text += "instantiateNullPlaced=" + Caught(delegate { Instantiate(null, new Vector3(), new Quaternion()); }) + ";";
        text += "instantiateDead=" + Caught(delegate { Instantiate(a); }) + ";";

        text += "findNull=" + (FindObjectsOfType(null) == null) + ";";
        text += "findNotObject=" + (FindObjectsOfType(typeof(string)) == null) + ";";
        text += "findNone=" + (FindObjectOfType(typeof(Light)) == null) + ";";
        text += "findProbe=" + (FindObjectOfType(typeof(InterfaceProbe)) == this) + ";";
        text += "findOfNull=" + Caught(delegate { FindObjectOfType(null); }) + ";";
        return text;
    }

    public string ComponentRules(GameObject parent)
    {
        string text = "";
        text += "inChildren=" + parent.GetComponentInChildren(typeof(InterfaceProbe)).name + ";";
        text += "typedInChildren=" + parent.GetComponentInChildren<InterfaceProbe>().name + ";";
        text += "ownFirst=" + (GetComponentInChildren<InterfaceProbe>() == this) + ";";
        text += "wrongTyped=" + (gameObject.GetComponent<Light>() == null) + ";";
        text += "byName=" + (gameObject.GetComponent("InterfaceProbe") == this) + ";";
        text += "byUnknownName=" + (gameObject.GetComponent("NoSuchClass") == null) + ";";
        text += "components=" + gameObject.GetComponents<Component>().Length + ";";
        text += "typedArray=" + gameObject.GetComponents<InterfaceProbe>().GetType().Name + ";";
        text += "inChildrenAll=" + parent.GetComponentsInChildren<InterfaceProbe>(true).Length + ";";
        text += "componentTransform=" + (transform == gameObject.transform) + ";";
        text += "tag=" + gameObject.tag + ";";
        text += "compareTag=" + gameObject.CompareTag("Untagged") + ";";
        return text;
    }

    public string InvokeRepeatingRate()
    {
        try
        {
            InvokeRepeating("f", 1, -1);
            return "none";
        }
        catch (DuzadException e)
        {
            return e.Message + "|" + e.HResult;
        }
    }

    public void Ping(string from) { TestLog.Write("ping " + name + " " + from); }

    public void SendToInactive(GameObject other)
    {
        other.SendMessage("Ping", "inactive");
        other.active = true;
        other.SendMessage("Ping", "active");
        other.SendMessage("NoSuchMethod");
    }

    IEnumerator Ticker()
    {
        for (int i = 0; ; ++i)
        {
            TestLog.Write("tick " + i);
            yield return null;
        }
    }

    public void StartTickerAndStopByName()
    {
        StartCoroutine(Ticker());
        StopCoroutine("Ticker");
    }

    GameObject m_Doomed;

    public IEnumerator DestroyAcrossFrames()
    {
        m_Doomed = new GameObject("Doomed");
        Destroy(m_Doomed);
        TestLog.Write("right after " + (m_Doomed == null));
        yield return null;
        TestLog.Write("next frame " + (m_Doomed == null));
    }

    public void StartDestroyAcrossFrames() { StartCoroutine(DestroyAcrossFrames()); }

    // Waits on the operation, then on time.
    public IEnumerator WaitThenIdle(AsyncOperation operation)
    {
        yield return operation;
        TestLog.Write("resumed");
        yield return new WaitForSeconds(100);
        TestLog.Write("idled");
    }

    // Waits on an engine operation handed in by the test.
    public IEnumerator WaitOn(AsyncOperation operation)
    {
        TestLog.Write("waiting");
        yield return operation;
        TestLog.Write("resumed");
    }
}

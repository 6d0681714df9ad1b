// Scripts of the network tests: receivers of remote procedure calls with
// every argument kind, two components that declare the same call, a probe
// of network instantiation and one of state serialisation.
using DovedArizez;

public class CallReceiver : MonoBehaviour
{
    public NetworkMessageInfo lastInfo;
    public NetworkViewID lastID;
    public NetworkPlayer lastPlayer;
    public Vector3 lastVector;
    public Quaternion lastRotation;

    [RPC]
    void Foo(int number, string text, NetworkMessageInfo info)
    {
        lastInfo = info;
        TestLog.Write("Foo " + number + " " + text + " on " + gameObject.name);
    }

    [RPC]
    void Values(bool flag, float ratio, Vector3 vector, Quaternion rotation, NetworkPlayer player, NetworkViewID id)
    {
        lastVector = vector;
        lastRotation = rotation;
        lastPlayer = player;
        lastID = id;
        TestLog.Write("Values " + flag + " " + ratio.ToString(System.Globalization.CultureInfo.InvariantCulture));
    }

    [RPC]
    void Bytes(byte[] data)
    {
        TestLog.Write("Bytes " + data.Length + (data.Length > 0 ? " last " + data[data.Length - 1] : ""));
    }

    [RPC]
    void Numbers(int[] values) { TestLog.Write("Numbers"); }

    // Has the name of a call but not its attribute.
    void Plain(int value) { TestLog.Write("Plain"); }
}

public class PlainDeclarer : MonoBehaviour
{
    [RPC]
    void Plain(int value) { TestLog.Write("declared Plain"); }
}

public class FirstHandler : MonoBehaviour
{
    public bool fail;

    [RPC]
    void Shared(int value)
    {
        TestLog.Write("first " + value);
        if (fail)
            throw new System.InvalidOperationException("the first handler fails");
    }

    [RPC]
    void Typed(int value) { TestLog.Write("first typed " + value); }
}

public class SecondHandler : MonoBehaviour
{
    [RPC]
    void Shared(int value) { TestLog.Write("second " + value); }

    [RPC]
    void Typed(string text) { TestLog.Write("second typed " + text); }
}

public class SpawnProbe : MonoBehaviour
{
    public NetworkMessageInfo lastInfo;

    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        lastInfo = info;
        TestLog.Write("instantiated " + gameObject.name);
    }
}

public class StateProbe : MonoBehaviour
{
    public BitStream lastStream;
    public NetworkMessageInfo lastInfo;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        lastStream = stream;
        lastInfo = info;
        TestLog.Write("serialize " + (stream != null));
    }
}

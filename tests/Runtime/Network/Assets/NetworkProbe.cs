// The network program test's probe: in its first frame it writes whether
// gameObject.networkView is the scene's view ("network-probe view <found>
// enabled <enabled> same <same object as GetComponent>"). It declares a
// remote procedure and packs state, so the engine registers and checks both.
using DovedArizez;

public class NetworkProbe : MonoBehaviour
{
    bool reported;

    [RPC]
    void Ping(int value, NetworkMessageInfo info) {}

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info) {}

    void Update()
    {
        if (reported)
            return;
        reported = true;
        NetworkView view = gameObject.networkView;
        Component found = gameObject.GetComponent(typeof(NetworkView));
        System.Console.WriteLine("network-probe view " + (view != null) + " enabled " + (view != null && view.enabled) +
                                 " same " + (view != null && object.ReferenceEquals(view, found)));
    }
}

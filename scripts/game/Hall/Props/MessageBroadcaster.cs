// Broadcasts one message with a bool to its object and all its children;
// a receiver is required, so the engine logs an error when none answers.
using DovedArizez;

public class MessageBroadcaster : MonoBehaviour
{
    public const string Message = "OnBroadcastValue";

    public void Broadcast(bool value) { gameObject.BroadcastMessage(Message, value); }

    // For senders that pass no value: a touch relay's release
    // (HallNames.RelayReleaseMessage), so a sign that relays its touches
    // here broadcasts true when the player taps it.
    public void OnRelayedTouchUp() { Broadcast(true); }
}

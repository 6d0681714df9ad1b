// The game-service plug-in's player events: raised when a player signs in
// to or out of the device's game service.
public static class GameServicePlayer
{
    public static event System.Action SignedIn;
    public static event System.Action SignedOut;

    public static void RaiseSignedIn() { System.Action handler = SignedIn; if (handler != null) handler(); }
    public static void RaiseSignedOut() { System.Action handler = SignedOut; if (handler != null) handler(); }
}

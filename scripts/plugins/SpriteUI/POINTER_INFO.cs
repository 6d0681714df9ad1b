// One pointer event of the sprite-UI kit.
public struct POINTER_INFO
{
    public enum INPUT_EVENT
    {
        NO_CHANGE = 0,
        PRESS = 1,
        RELEASE = 2,
        TAP = 3,
        MOVE = 4,
        MOVE_OFF = 5,
        RELEASE_OFF = 6,
    }

    public INPUT_EVENT evt;
    public int id;

    public void Reuse() { evt = INPUT_EVENT.NO_CHANGE; }
}

public delegate void EZInputDelegate(ref POINTER_INFO ptr);

// The gesture states of TapToMoveDriver.
public enum TapControlState
{
    NoTouch = 0,
    OneFinger = 1,
    Steering = 2,
    TwoFingers = 3,
    Pinching = 4,
    Twisting = 5,
    Releasing = 6,
}

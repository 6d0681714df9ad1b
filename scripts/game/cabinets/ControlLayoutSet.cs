// The layout set of a cabinet level: where the screen sits and how it is
// scaled in portrait and in landscape.
using System;
using DovedArizez;

public class ControlLayoutSet : MonoBehaviour
{
    [Serializable]
    public class Placement
    {
        public float verticalPosition;
        public float horizontalScale = 1.0f;
        public float depthScale = 1.0f;
    }

    public Placement portrait = new Placement();
    public Placement landscape = new Placement();
}

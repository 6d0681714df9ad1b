// Forwards a value to the sprite-UI value control set in the scene.
using DovedArizez;

public class ValueControlHolder : MonoBehaviour
{
    public UIProgressBar control;

    void Start()
    {
        if (control == null)
            Debug.Log("ValueControlHolder: no value control");
    }

    public void SetValue(float value)
    {
        if (control != null)
            control.Value = value;
    }
}

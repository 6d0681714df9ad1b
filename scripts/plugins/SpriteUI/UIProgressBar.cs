// A value control: Value in 0..1 (set values are clamped), shown by the
// horizontal scale of its fill sprite when it has one; each change tells
// the change delegates.
using DovedArizez;

public class UIProgressBar : UIControlBase
{
    public SpriteRoot fill;
    float current;

    public float Value
    {
        get { return current; }
        set
        {
            float v = Mathf.Clamp01(value);
            if (v == current)
                return;
            current = v;
            if (fill != null)
            {
                Vector3 s = fill.transform.localScale;
                fill.transform.localScale = new Vector3(v, s.y, s.z);
            }
            NotifyChanged();
        }
    }
}

// A button in a scroll list: a tap selects it in its list, a drag scrolls
// the list. Outside the list's viewable area it is clipped (hidden with
// its sprites, except animated sprites that ignore clipping).
using DovedArizez;

public class UIListItem : UIButton
{
    public UIScrollList list;
    public int index;
    bool clipped;

    public void ClipItem(bool clip)
    {
        if (clip == clipped)
            return;
        clipped = clip;
        foreach (SpriteRoot sprite in GetComponentsInChildren<SpriteRoot>())
        {
            AnimatedSprite animated = sprite as AnimatedSprite;
            if (animated == null || !animated.ignoreClipping)
                sprite.SetClipped(clip);
        }
        foreach (SpriteText label in GetComponentsInChildren<SpriteText>())
            label.SetClipped(clip);
    }

    protected override void OnPointerHandled(ref POINTER_INFO ptr)
    {
        if (list == null)
            return;
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.DRAG)
            list.OnItemDrag(ref ptr);
        else if (ptr.evt == POINTER_INFO.INPUT_EVENT.TAP)
            list.SetSelectedItem(index);
    }
}

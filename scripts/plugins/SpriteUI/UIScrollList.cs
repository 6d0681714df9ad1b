// A vertical scroll list: its items (UIListItem) stacked from the top of
// the viewable area down, scrolled by dragging them. Items wholly outside
// the viewable area are hidden (clipped), except animated sprites that
// ignore clipping. With positionItemsImmediately clear, AddItem only
// appends and the owner lays the items out with PositionItems.
using System.Collections.Generic;
using DovedArizez;

public class UIScrollList : MonoBehaviour
{
    public Vector2 viewableArea = new Vector2(480.0f, 320.0f);
    public float itemSpacing = 0.0f;
    // The height of an item that has no height of its own.
    public float defaultItemHeight = 40.0f;
    public bool positionItemsImmediately = true;
    // Pixels a pointer moves on an item before the list scrolls instead.
    public float dragThreshold = 10.0f;

    readonly List<UIListItem> items = new List<UIListItem>();
    float scrollOffset;
    float contentHeight;
    UIListItem selected;

    public float viewableWidth
    {
        get { return viewableArea.x; }
        set { viewableArea = new Vector2(value, viewableArea.y); }
    }

    public int Count { get { return items.Count; } }
    public UIListItem SelectedItem { get { return selected; } }
    public float ScrollOffset { get { return scrollOffset; } }

    public UIListItem GetItem(int index)
    {
        return index >= 0 && index < items.Count ? items[index] : null;
    }

    // Appends the object's list item (added when it has none) as the last
    // item; null for a null object.
    public UIListItem AddItem(GameObject item)
    {
        if (item == null)
        {
            Debug.LogError(name + ": a null item cannot join the list");
            return null;
        }
        UIListItem listItem = item.GetComponent(typeof(UIListItem)) as UIListItem;
        if (listItem == null)
            listItem = item.AddComponent(typeof(UIListItem)) as UIListItem;
        listItem.list = this;
        listItem.index = items.Count;
        item.transform.parent = transform;
        items.Add(listItem);
        if (positionItemsImmediately)
            PositionItems();
        return listItem;
    }

    public void ClearList(bool destroy)
    {
        foreach (UIListItem item in items)
            if (item != null && destroy)
                Destroy(item.gameObject);
        items.Clear();
        selected = null;
        scrollOffset = 0.0f;
        contentHeight = 0.0f;
    }

    public void SetSelectedItem(int index)
    {
        if (index < 0 || index >= items.Count)
        {
            Debug.LogError(name + ": no item " + index + " among " + items.Count);
            return;
        }
        if (selected != null && selected != items[index])
            selected.SetState((int)UIControlBase.CONTROL_STATE.NORMAL);
        selected = items[index];
        selected.SetState((int)UIControlBase.CONTROL_STATE.OVER);
    }

    public static float ItemHeight(UIListItem item, float fallback)
    {
        return item.height > 0.0f ? item.height : fallback;
    }

    // Stacks the items from the top of the viewable area down, at the
    // current scroll offset, and clips the ones outside it.
    public void PositionItems()
    {
        float top = viewableArea.y * 0.5f;
        float y = top + scrollOffset;
        contentHeight = 0.0f;
        for (int i = 0; i < items.Count; ++i)
        {
            UIListItem item = items[i];
            if (item == null)
                continue;
            item.index = i;
            float h = ItemHeight(item, defaultItemHeight);
            item.transform.localPosition = new Vector3(0.0f, y - h * 0.5f, 0.0f);
            y -= h + itemSpacing;
            contentHeight += h + (i > 0 ? itemSpacing : 0.0f);
        }
        ClipItems();
    }

    // Scrolls by a distance in the list's units (positive moves the items
    // up), kept within the content.
    public void ScrollBy(float distance)
    {
        float most = Mathf.Max(0.0f, contentHeight - viewableArea.y);
        scrollOffset = Mathf.Clamp(scrollOffset + distance, 0.0f, most);
        PositionItems();
    }

    // A drag that an item passes on.
    public void OnItemDrag(ref POINTER_INFO ptr)
    {
        ScrollBy(PointerDistance(ref ptr));
    }

    // The pointer's last movement in the list's own units, up positive: its
    // pixels taken through the pointer's camera onto the list's plane, so
    // the items follow the finger whatever the camera's scale.
    public float PointerDistance(ref POINTER_INFO ptr)
    {
        Camera cam = ptr.camera;
        if (cam == null)
            return 0.0f;
        float depth = cam.WorldToScreenPoint(transform.position).z;
        Vector3 now = new Vector3(ptr.devicePos.x, ptr.devicePos.y, depth);
        Vector3 before = new Vector3(ptr.devicePos.x - ptr.inputDelta.x, ptr.devicePos.y - ptr.inputDelta.y, depth);
        return transform.InverseTransformPoint(cam.ScreenToWorldPoint(now)).y -
               transform.InverseTransformPoint(cam.ScreenToWorldPoint(before)).y;
    }

    void ClipItems()
    {
        float half = viewableArea.y * 0.5f;
        foreach (UIListItem item in items)
        {
            if (item == null)
                continue;
            float h = ItemHeight(item, defaultItemHeight);
            float y = item.transform.localPosition.y;
            bool outside = y - h * 0.5f >= half || y + h * 0.5f <= -half;
            item.ClipItem(outside);
        }
    }
}

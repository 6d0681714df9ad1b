// The pool table's aim arrow: hidden or shown with its model, turned along
// the shot's direction and coloured through the hall's shared colour
// property.
using DovedArizez;

public class AimArrow : MonoBehaviour
{
    // The arrow model; its renderer's material takes the arrow's colour.
    public GameObject arrow;

    public void SetHidden(bool hidden)
    {
        if (arrow != null)
            arrow.SetActiveRecursively(!hidden);
    }

    public bool IsHidden() { return arrow == null || !arrow.active; }

    public void PointAlong(Vector3 direction)
    {
        if (direction.sqrMagnitude <= 0.0f)
            return;
        transform.rotation = Quaternion.LookRotation(direction, transform.up);
    }

    public void SetColor(Color color)
    {
        Renderer r = arrow != null ? arrow.renderer : null;
        if (r != null)
            r.material.SetColor(HallNames.SharedColorProperty, color);
    }
}

// The rectangle within which a thumb stick's picture may move its corner.
using DovedArizez;

public class StickBounds
{
    public Vector2 lower = Vector2.zero;
    public Vector2 upper = Vector2.zero;
}

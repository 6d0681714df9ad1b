// A cabinet of the hall: entering it loads the cabinet's level; dragging
// turns it on its pivot within a limit.
using DovedArizez;

public class CabinetObject : HallObjectBase
{
    public string levelName;
    public GameObject screenObject;
    public GameObject marqueeObject;
    public Texture2D marqueeTexture;
    public Texture2D screenshotTexture;
    public string displayTitle;
    public int catalogueIndex;
    public float turnAngle;
    public float turnLimit = 90.0f;

    public override void Deselect() { selected = false; }
    public override void Select() { selected = true; }

    public void EnterCabinet()
    {
        GameCatalog.LogHallObjectEvent(this);
        if (!string.IsNullOrEmpty(levelName))
            Application.LoadLevel(levelName);
    }

    public void Turn(float speed)
    {
        float step = speed * Time.deltaTime;
        if (Mathf.Abs(turnAngle + step) > turnLimit || TweenKit.Count(gameObject) > 0)
            return;
        Transform pivot = transform.parent;
        if (pivot)
            pivot.Rotate(Vector3.up, step);
        turnAngle += step;
    }
}

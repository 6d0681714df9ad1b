// Scales a menu element for the orientation: with class scales, the
// landscape or portrait scale of the screen's class (3:2, 4:3 or 16:9),
// then places it on the screen again.
using DovedArizez;

public class OrientationScaler : MonoBehaviour
{
    public ScreenPlacement placement;
    public bool useClassScales;
    public Vector3 landscapeScale43 = new Vector3(1.0f, 1.0f, 1.0f);
    public Vector3 portraitScale43 = new Vector3(0.75f, 0.75f, 1.0f);
    public Vector3 landscapeScale32 = new Vector3(1.0f, 1.0f, 1.0f);
    public Vector3 portraitScale32 = new Vector3(0.6666667f, 0.6666667f, 1.0f);
    public Vector3 landscapeScale169 = new Vector3(1.0f, 1.0f, 1.0f);
    public Vector3 portraitScale169 = new Vector3(0.6666667f, 0.6666667f, 1.0f);

    void Start()
    {
        placement = GetComponent(typeof(ScreenPlacement)) as ScreenPlacement;
        OnOrientationChanged(OrientationManager.Instance.Orientation);
    }

    void OnEnable()
    {
        OrientationManager.OrientationChanged += OnOrientationChanged;
        OnOrientationChanged(OrientationManager.Instance.Orientation);
    }

    void OnDisable() { OrientationManager.OrientationChanged -= OnOrientationChanged; }

    public void OnOrientationChanged(int o)
    {
        bool landscape = o == 3 || o == 4;
        if (useClassScales)
        {
            switch (GameCatalog.GetScreenClass())
            {
                case 0: transform.localScale = landscape ? landscapeScale32 : portraitScale32; break;
                case 1: transform.localScale = landscape ? landscapeScale43 : portraitScale43; break;
                case 2: transform.localScale = landscape ? landscapeScale169 : portraitScale169; break;
            }
        }
        if (placement != null)
            placement.PositionOnScreen();
    }
}

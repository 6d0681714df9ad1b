// A news panel of the media stop: shows the picture the news feed gives it
// (under the hall's panel shader, with the hall's overlay that a shine
// sweeps across while the camera stands at the media stop), and a press on
// it within 20 units follows its link after the player confirms.
using DovedArizez;

public class HallNewsPanel : MonoBehaviour
{
    public const string PictureProperty = "_MainTex";
    public const string OverlayProperty = "_OverlayTex";
    const float kPressDistance = 20.0f;
    const string kPanelKey = "panel";

    public string linkId;
    public Texture2D picture;
    public Material panelMaterial;
    public bool hasPicture;

    void Start() { NewsFeedManager.RegisterPanel(name, this); }

    void OnDestroy()
    {
        if (hasPicture)
            ReleasePicture();
    }

    public void SetPicture(Texture2D texture)
    {
        if (hasPicture)
            ReleasePicture();
        hasPicture = true;
        picture = texture;
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        Renderer r = GetComponent(typeof(Renderer)) as Renderer;
        if (r == null || hall == null || hall.panelShader == null)
        {
            Debug.LogError("HallNewsPanel " + name + ": no renderer or no panel shader");
            return;
        }
        // The engine makes materials by copying one: the renderer's own,
        // switched to the panel shader.
        panelMaterial = new Material(r.material);
        panelMaterial.shader = hall.panelShader;
        r.material.mainTexture = picture;
        panelMaterial.SetTexture(PictureProperty, r.material.mainTexture);
        panelMaterial.SetTexture(OverlayProperty, hall.panelOverlayTexture);
        r.material = panelMaterial;
        if (GetComponent(typeof(ShineSweep)) == null)
        {
            ShineSweep shine = gameObject.AddComponent(typeof(ShineSweep)) as ShineSweep;
            shine.TextureProperty = OverlayProperty;
            shine.KeepsTint = true;
        }
    }

    public void ReleasePicture()
    {
        if (panelMaterial != null)
            Destroy(panelMaterial);
        if (picture != null)
            Destroy(picture);
        panelMaterial = null;
        picture = null;
        hasPicture = false;
    }

    void OnHallTouchDown(Ray ray)
    {
        if (GameCatalog.IsNullOrEmpty(linkId))
            return;
        Collider own = GetComponent(typeof(Collider)) as Collider;
        RaycastHit hit;
        if (own == null || !own.Raycast(ray, out hit, kPressDistance))
            return;
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall == null || !hall.IsStopNamed(ArcadeSceneController.MediaStop))
            return;
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.NewsPanel, kPanelKey, name);
        GameCatalog.OpenLinkWithConfirmation(linkId, name);
    }
}

// Dresses one unlock entry on a list item or pop-up copy: loads the entry's
// showpiece model from the resources, sets the title, description and
// points, draws a locked model as a black silhouette, puts the model on the
// menu lists' layer under this object and fits its larger side to the
// list's model size. The model swings with the list every frame; an
// unlocked one opens in the hall's item viewer.
using DovedArizez;

public class PopupBuilder : MonoBehaviour
{
    // Shaders: an unlocked entry's shine renderer turns from the plain to the
    // shining one; a locked model is drawn with the silhouette shader unless
    // it already has the transparent silhouette.
    public const string PlainShader = "Unlock/Showpiece";
    public const string ShineShader = "Unlock/Showpiece Shine";
    public const string TransparentSilhouetteShader = "Unlock/Silhouette Transparent";
    public const string SilhouetteShader = "Unlock/Silhouette";
    public const float ViewerSize = 400.0f;
    const string kLog = "PopupBuilder: ";

    public SpriteText titleText;
    public SpriteText pointsText;
    public SpriteText descriptionText;
    public GameObject modelAnchor;
    public GameObject model;
    public UnlockList unlockList;
    public UnlockListItemSpec spec;
    public bool isUnlocked;

    // A copy built right after it is made has texts that are not laid out
    // yet (a label lays itself out when it starts): the description goes
    // under the title at the first frame instead, when the title has its
    // height.
    bool descriptionPending;

    // Puts the description under the title; false while the title has no
    // laid-out height.
    bool PlaceDescription()
    {
        Renderer titleRenderer = titleText.GetComponent(typeof(Renderer)) as Renderer;
        float titleHeight = titleRenderer ? 2.0f * titleRenderer.bounds.extents.y : 0.0f;
        if (titleHeight <= 0.0f && !GameCatalog.IsNullOrEmpty(titleText.Text))
            return false;
        descriptionText.transform.position = titleText.transform.position + Vector3.down * titleHeight;
        return true;
    }

    public void Build(UnlockListItemSpec entry, UnlockList list)
    {
        unlockList = list;
        spec = entry;
        if (entry == null || GameCatalog.IsNullOrEmpty(entry.modelName))
        {
            Debug.LogError(kLog + "an unlock entry names no model: " + (entry != null ? entry.title : "null"));
            return;
        }
        string path = HallNames.UnlockModelPath + entry.modelName;
        GameObject prefab = Resources.Load(path, typeof(GameObject)) as GameObject;
        if (prefab == null)
        {
            Debug.LogError(kLog + "no model \"" + path + "\" among the resources for " + entry.title);
            return;
        }
        model = Instantiate(prefab) as GameObject;
        if (model == null)
            return;
        Component spinner = model.GetComponent(typeof(ItemSpinner));
        if (spinner)
            Destroy(spinner);

        if (titleText)
            titleText.Text = entry.title;
        if (descriptionText)
        {
            descriptionText.Text = entry.description;
            if (titleText && !PlaceDescription())
                descriptionPending = true;
        }

        foreach (AnimatedSprite sprite in model.GetComponentsInChildren<AnimatedSprite>(true))
            sprite.ignoreClipping = true;

        long total = AchievementManager.Instance ? AchievementManager.Instance.TotalPoints : 0;
        Shader plain = Shader.Find(PlainShader);
        Shader shine = Shader.Find(ShineShader);
        Shader transparentSilhouette = Shader.Find(TransparentSilhouetteShader);
        Shader silhouette = Shader.Find(SilhouetteShader);
        foreach (Renderer r in model.GetComponentsInChildren<Renderer>(true))
        {
            Material material = r.material;
            if ((long)entry.requiredPoints <= total)
            {
                if (r.gameObject.name == HallNames.UnlockShineRenderer && material != null && plain != null &&
                    material.shader == plain && shine != null)
                    material.shader = shine;
                isUnlocked = true;
            }
            else
            {
                if (material != null)
                {
                    if (material.shader != transparentSilhouette && silhouette != null)
                        material.shader = silhouette;
                    material.color = Color.black;
                }
                isUnlocked = false;
            }
        }

        int layer = LayerMask.NameToLayer(HallNames.MenuListLayer);
        if (layer < 0)
            Debug.LogError(kLog + "no layer is named \"" + HallNames.MenuListLayer + "\"; the model keeps its layers");
        else
            SetLayerRecursively(model, layer);
        model.transform.parent = transform;
        if (pointsText)
            pointsText.Text = entry.requiredPoints.ToString();
        FitModel(model, list ? list.modelSize : 100.0f);
    }

    // The renderers' combined world box; with no renderer min stays at the
    // largest float and max at the most negative.
    public static void GetModelBounds(GameObject target, out Vector3 min, out Vector3 max)
    {
        min = new Vector3(float.MaxValue, float.MaxValue, float.MaxValue);
        max = new Vector3(-float.MaxValue, -float.MaxValue, -float.MaxValue);
        if (!target)
            return;
        foreach (Renderer r in target.GetComponentsInChildren<Renderer>(true))
        {
            Bounds b = r.bounds;
            max = Vector3.Max(max, b.max);
            min = Vector3.Min(min, b.min);
        }
    }

    // Scales the model so that the larger of its width and height is size,
    // then puts the centre of its bounds on the anchor. A model without
    // renderers, or flat in width or height, keeps its scale.
    public void FitModel(GameObject target, float size)
    {
        if (!target)
            return;
        Vector3 min, max;
        GetModelBounds(target, out min, out max);
        float height = max.y - min.y;
        float width = max.x - min.x;
        if (min.x > max.x || height <= 0.0f || width <= 0.0f)
        {
            Debug.LogWarning(kLog + "the model " + target.name + " has no extent to fit; it keeps its scale");
        }
        else
        {
            float s = Mathf.Min(size / height, size / width);
            target.transform.localScale = Vector3.Scale(new Vector3(s, s, s), target.transform.localScale);
        }
        GetModelBounds(target, out min, out max);
        if (min.x > max.x)
            return;
        Vector3 centre = (max + min) * 0.5f;
        Vector3 anchor = modelAnchor ? modelAnchor.transform.position : transform.position;
        target.transform.position += anchor - centre;
    }

    public static void SetLayerRecursively(GameObject root, int layer)
    {
        if (!root)
            return;
        root.layer = layer;
        foreach (Transform child in root.transform)
            SetLayerRecursively(child.gameObject, layer);
    }

    void Update()
    {
        if (descriptionPending && titleText && descriptionText)
            descriptionPending = !PlaceDescription();
        if (model && spec != null)
        {
            float swing = unlockList ? unlockList.SwingAngle : 0.0f;
            model.transform.rotation = Quaternion.Euler(spec.rotation + new Vector3(0.0f, swing + 180.0f, 0.0f));
        }
    }

    public void ShowInViewer()
    {
        if (!isUnlocked || !model)
            return;
        GameObject copy = Instantiate(model, Vector3.zero, Quaternion.Euler(spec.rotation + Vector3.up * 180.0f)) as GameObject;
        if (copy == null)
            return;
        FitModel(copy, ViewerSize);
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall)
            hall.ShowItem(copy);
    }
}

// The intro: shows its slide prefabs one after another, slideTime seconds
// each, then switches the hall to its title and fades the black overlay
// (fadeOverlay's material colour) in and back out across the change, lets
// the device turn again and removes itself. ShowNextSlide skips to the next
// slide at once; once the intro is finishing it does nothing.
using System.Collections;
using DovedArizez;

public class IntroSlideshow : MonoBehaviour
{
    public GameObject[] slides = new GameObject[0];
    public GameObject fadeOverlay;
    public GameObject currentSlide;
    public float slideTime = 2.0f;
    public int slideIndex = 0;
    public float fadeOutTime = 0.5f;
    public float fadeInTime = 1.0f;
    public bool isFinishing = false;

    void Start()
    {
        if (fadeOverlay != null)
            SetOverlay(new Color(0.0f, 0.0f, 0.0f, 0.0f));
        ShowNextSlide();
    }

    public void ShowNextSlide()
    {
        if (isFinishing)
            return;
        CancelInvoke("ShowNextSlide");
        if (slides != null && slideIndex < slides.Length)
        {
            if (currentSlide != null)
                Destroy(currentSlide);
            currentSlide = slides[slideIndex] != null ? Instantiate(slides[slideIndex]) as GameObject : null;
            slideIndex += 1;
            Invoke("ShowNextSlide", slideTime);
            return;
        }
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall != null)
            hall.SetState(ArcadeSceneController.StateEnum.Title);
        StartCoroutine(TransitionRoutine());
    }

    void SetOverlay(Color c)
    {
        Renderer r = fadeOverlay != null ? fadeOverlay.GetComponent(typeof(Renderer)) as Renderer : null;
        if (r != null)
            r.material.SetColor(HallNames.SharedColorProperty, c);
    }

    IEnumerator TransitionRoutine()
    {
        isFinishing = true;
        if (fadeOverlay == null)
        {
            // Without a fade the last slide goes with the intro, at once.
            if (currentSlide != null)
                Destroy(currentSlide);
            Destroy(gameObject);
            yield break;
        }
        yield return StartCoroutine(FadeOutRoutine());
        if (currentSlide != null)
            Destroy(currentSlide);
        yield return StartCoroutine(FadeInRoutine());
        OrientationManager.Instance.SetAutorotationMode(0);
        Destroy(gameObject);
    }

    IEnumerator FadeOutRoutine()
    {
        float t = 0.0f;
        while (t < fadeOutTime)
        {
            SetOverlay(new Color(0.0f, 0.0f, 0.0f, Mathf.SmoothStep(1.0f, 0.0f, (fadeOutTime - t) / fadeOutTime)));
            yield return new WaitForEndOfFrame();
            t += Time.deltaTime;
        }
        SetOverlay(new Color(0.0f, 0.0f, 0.0f, 1.0f));
    }

    IEnumerator FadeInRoutine()
    {
        float t = 0.0f;
        while (t < fadeInTime)
        {
            SetOverlay(new Color(0.0f, 0.0f, 0.0f, Mathf.SmoothStep(1.0f, 0.0f, 1.0f - (fadeInTime - t) / fadeInTime)));
            yield return new WaitForEndOfFrame();
            t += Time.deltaTime;
        }
        SetOverlay(new Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

// TapToMoveDriver in the running program: every frame its gesture state,
// walking target and the zoom it asks of the camera.
using DovedArizez;

public class TapDriverProbe : MonoBehaviour
{
    TapToMoveDriver driver;

    void Start()
    {
        driver = (TapToMoveDriver)FindObjectOfType(typeof(TapToMoveDriver));
    }

    void LateUpdate()
    {
        Vector3 place = driver.transform.position;
        Debug.Log("sl-tap frame " + Time.frameCount + " state " + (int)driver.gestureState
                  + " target " + StickProbe.F(driver.walkTarget) + " zoom " + StickProbe.F(driver.zoomer.requestedZoom)
                  + " at " + StickProbe.F(place.x) + "," + StickProbe.F(place.z));
    }
}

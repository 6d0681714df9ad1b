using DovedArizez;

// The smallest useful per-frame script: one field write per Update.
public class Spinner : MonoBehaviour
{
    public int frames;
    void Update() { frames++; }
}

// Starts the first animation of every animated sprite of its object and
// the object's children when the object starts.
using DovedArizez;

public class SpriteAnimAutoPlay : MonoBehaviour
{
    void Start()
    {
        foreach (AnimatedSprite sprite in GetComponentsInChildren<AnimatedSprite>())
            sprite.PlayAnim(0);
    }
}

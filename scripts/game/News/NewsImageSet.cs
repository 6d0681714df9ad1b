// What the hall document gives one image display: its picture sequence,
// the movie list of the screen it may carry, and the sequence's rate.
public class NewsImageSet
{
    public string[] frames = new string[0];
    public string[] movies = new string[0];
    public float framesPerSecond = 1.0f;
}

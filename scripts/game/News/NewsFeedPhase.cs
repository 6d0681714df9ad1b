// The moments of a run at which a news popup may appear.
public enum NewsFeedPhase
{
    // The first entry into the hall in this run.
    HallEntered = 0,
    // The application came back to the foreground.
    Resumed = 1,
    // The hall level was loaded again after a game.
    ReturnedToHall = 2,
}

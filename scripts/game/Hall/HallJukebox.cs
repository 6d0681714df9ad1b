// The jukebox of the media stop: opens the device's music picker (the hall
// music stops when songs are picked and comes back when the picker is
// cancelled, as the hall controller listens to the picker). The music
// plug-in plays through the device's own player only, so there is no
// player to choose first.
using DovedArizez;

public class HallJukebox : HallObjectBase
{
    void OnHallTouchDown(Ray ray)
    {
        ArcadeSceneController hall = ArcadeSceneController.Instance;
        if (hall == null || !hall.IsStopNamed(ArcadeSceneController.MediaStop) || hall.IsCameraAnimating())
            return;
        OpenPicker();
    }

    public override void OnHallObjectEnter()
    {
        base.OnHallObjectEnter();
        OpenPicker();
    }

    public override void OnHallObjectExit() { base.OnHallObjectExit(); }

    void OpenPicker()
    {
        AnalyticsLogger.LogGameEvent(AnalyticsEvent.Jukebox);
        MusicPlayer.ShowPicker();
    }
}

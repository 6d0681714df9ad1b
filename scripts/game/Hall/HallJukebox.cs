// The jukebox of the media stop: opens the device's music picker (the hall
// music stops when songs are picked and comes back when the picker is
// cancelled, as the hall controller listens to the picker). The picker
// fills the device's own music player, not a player private to the
// application, so the music goes on outside the game.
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
        MusicPlayer.UseDevicePlayer();
        MusicPlayer.ShowPicker();
    }
}

// The device music-library player plug-in: the two is-playing queries (the
// device's own music player, which plays on outside the application, and the
// plug-in's own player), the choice
// of the player (the device's own or the application's), the media picker
// with its picked and cancelled events, repeat and shuffle modes. The
// native side answers the picker through the message queue to its listener
// object: OnMusicPickerFinished with "1" when music was picked, "0" when the
// picker was cancelled. Only on the device; elsewhere nothing is playing and
// the picker does not open.
using System;
using System.Runtime.InteropServices;
using DovedArizez;

public static class MusicPlayer
{
    public const string ListenerName = "MusicLibraryListener";

    [DllImport("__Internal")] static extern void _musicLibraryInitialize(string listener);
    [DllImport("__Internal")] static extern void _musicLibraryShowPicker();
    [DllImport("__Internal")] static extern bool _musicLibraryIsPlaying();
    [DllImport("__Internal")] static extern bool _musicLibraryIsOtherAudioPlaying();
    [DllImport("__Internal")] static extern void _musicLibraryPlay();
    [DllImport("__Internal")] static extern void _musicLibraryPause();
    [DllImport("__Internal")] static extern void _musicLibrarySetShuffle(int shuffleMode);
    [DllImport("__Internal")] static extern void _musicLibrarySetRepeat(int repeatMode);
    [DllImport("__Internal")] static extern void _musicLibraryUseApplicationPlayer(int useApplicationPlayer);

    // The device player's modes the menus use.
    public const int RepeatAll = 3;
    public const int ShuffleOff = 0;

    public static event Action Picked;
    public static event Action Cancelled;

    static bool listening;

    // The device's own music player is playing (audio of another
    // application as the platform sees it).
    public static bool IsDevicePlayerPlaying
    {
        get { return DevicePlatform.IsDevice && _musicLibraryIsOtherAudioPlaying(); }
    }

    // The plug-in's own player is playing.
    public static bool IsPluginPlayerPlaying
    {
        get { return DevicePlatform.IsDevice && _musicLibraryIsPlaying(); }
    }

    public static void ShowPicker()
    {
        if (!DevicePlatform.IsDevice)
            return;
        PluginListener.Find<MusicLibraryListener>(ListenerName);
        if (!listening)
        {
            _musicLibraryInitialize(ListenerName);
            listening = true;
        }
        _musicLibraryShowPicker();
    }

    // Pauses and resumes the library's playback (the hall keeps the player's
    // music across a pause of the application).
    public static void Pause()
    {
        if (DevicePlatform.IsDevice)
            _musicLibraryPause();
    }

    public static void Play()
    {
        if (DevicePlatform.IsDevice)
            _musicLibraryPlay();
    }

    // The picker and playback then drive the device's own music player, whose
    // music goes on outside the application.
    public static void UseDevicePlayer()
    {
        if (DevicePlatform.IsDevice)
            _musicLibraryUseApplicationPlayer(0);
    }

    public static void SetShuffle(int shuffleMode)
    {
        if (DevicePlatform.IsDevice)
            _musicLibrarySetShuffle(shuffleMode);
    }

    public static void SetRepeat(int repeatMode)
    {
        if (DevicePlatform.IsDevice)
            _musicLibrarySetRepeat(repeatMode);
    }

    internal static void PickerFinished(string answer)
    {
        Action handler = answer == "1" ? Picked : Cancelled;
        if (handler != null)
            handler();
    }
}

public class MusicLibraryListener : MonoBehaviour
{
    void OnMusicPickerFinished(string answer) { MusicPlayer.PickerFinished(answer); }
}

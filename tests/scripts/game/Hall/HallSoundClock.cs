// The game time of the tour's frames, for reading the tour's WAV output
// (DUZAD_AUDIO_WAV, which on the simulated clock holds the sound of each
// moment of the clock): the frames' length changes with the target frame
// rate (the hall's, each cabinet's own), so it prints
//   sound-clock frame <n> micros <t>
// for its first frame, every 600th frame and the last frame before each
// change of length, n its frame (its Updates from 1, as the tour probe
// counts them) and t the clock's time at that frame in microseconds.
// Between two lines every frame lasts the same. The clock of a reloaded
// hall level removes itself.
using System;
using DovedArizez;

public class HallSoundClock : MonoBehaviour
{
    static HallSoundClock live;
    int frame;
    long previous = -1;
    long previousStep = -1;

    static void Print(int frame, long micros)
    {
        Debug.Log("sound-clock frame " + frame + " micros " + micros);
    }

    void Awake()
    {
        if (live != null)
        {
            Destroy(gameObject);
            return;
        }
        live = this;
        DontDestroyOnLoad(gameObject);
    }

    void Update()
    {
        if (live != this)
            return;
        ++frame;
        long now = (long)Math.Round(Time.realtimeSinceStartup * 1e6);
        if (previous >= 0)
        {
            long step = now - previous;
            // The clock is read as a float: a few tens of microseconds of
            // rounding are no change of length.
            if (previousStep >= 0 && Math.Abs(step - previousStep) > 1000 && (frame - 1) % 600 != 0)
                Print(frame - 1, previous);
            previousStep = step;
        }
        if (previous < 0 || frame % 600 == 0)
            Print(frame, now);
        previous = now;
    }
}

// The hall controller's camera tour, orbit gesture, idle sway, music and
// walker placement.
//
// The 18 stops form a ring. The camera-path clip between stop i and stop j
// is named key(i) + separator + key(j); the clip that leaves stop i forward
// plays at segment speed i, and the way back into stop i is the clip of the
// stop before it played backwards.
using System.Collections;
using DovedArizez;

public partial class ArcadeSceneController
{
    const string kClipKey = "clip";
    const string kDirectionKey = "direction";
    const string kForwardText = "forward";
    const string kBackwardText = "backward";
    const float kSpringBackTime = 0.5f;

    // Stops -------------------------------------------------------------------

    public string CurrentStopName()
    {
        return stopIndex >= 0 && stopIndex < stopNames.Length ? stopNames[stopIndex] : null;
    }

    public string GetCurrentStopObjectName() { return stopIndex < 0 ? null : CurrentStopName(); }

    // Whether the camera stands at the stop of this name.
    public bool IsStopNamed(string stopName) { return CurrentStopName() == stopName; }

    // The media stop: the jukebox, the news panels and the movie screen,
    // whose orbit is mirrored and less restricted.
    public bool IsStopNamed() { return IsStopNamed(HallNames.MediaStop); }

    // The physics air-hockey table's stop.
    public bool IsStopNamedB() { return IsStopNamed(HallNames.TableStop); }

    public float GetStopSpeed()
    {
        return stopIndex >= 0 && stopIndex < segmentSpeeds.Length ? segmentSpeeds[stopIndex] : 1.0f;
    }

    string ClipName(int from, int to) { return segmentKeys[from] + HallNames.SegmentSeparator + segmentKeys[to]; }

    public void SegmentFor(int stop, bool reverse, out string clip, out float speed)
    {
        if (!reverse)
        {
            clip = ClipName(stop, (stop + 1) % StopCount);
            speed = segmentSpeeds[stop];
            return;
        }
        int before = (stop + StopCount - 1) % StopCount;
        clip = ClipName(before, stop);
        speed = segmentSpeeds[before];
    }

    // Plays one clip of the camera path from a normalized time; at speed 0
    // the clip's pose at that time is applied once (a pose, not a motion).
    public void PlaySegment(string clip, float normalizedTime, float speed)
    {
        if (cameraAnimation == null)
            return;
        cameraAnimation.Stop();
        AnimationState segment = cameraAnimation[clip];
        if (segment == null)
        {
            Debug.LogError("ArcadeSceneController: the camera path has no clip " + clip);
            return;
        }
        segment.enabled = true;
        segment.weight = 1.0f;
        segment.speed = speed;
        segment.normalizedTime = normalizedTime;
        if (speed == 0.0f)
        {
            cameraAnimation.Sample();
            cameraAnimation.Stop();
        }
    }

    public void JumpToCurrentStop()
    {
        if (navigator != null)
            navigator.ResetCameraLocal();
        string clip;
        float speed;
        SegmentFor(stopIndex, false, out clip, out speed);
        PlaySegment(clip, 0.0f, 0.0f);
        if (currentState == StateEnum.Hall && navigator != null)
            navigator.RefreshPopup();
    }

    void ReadCurrentStopPose()
    {
        if (navigator == null)
            return;
        navigator.SetTarget(CurrentStopName());
        navigator.ReadStopPose(CurrentStopName(), out stopBasePosition, out stopFocus, out orbitProfile);
    }

    void StepStop(int step)
    {
        stopIndex = (stopIndex + step + StopCount) % StopCount;
        ReadCurrentStopPose();
    }

    AnimationState PlayingSegment()
    {
        if (cameraAnimation == null)
            return null;
        foreach (AnimationState s in cameraAnimation)
            if (cameraAnimation.IsPlaying(s.name))
                return s;
        return null;
    }

    public void NextStop(float a, float b) { Travel(1); }

    public void PreviousStop(float a, float b) { Travel(-1); }

    // One stop on (+1) or back (-1). A travel under way in the same
    // direction ends at once at its stop; one the other way turns round
    // towards the stop it left.
    void Travel(int direction)
    {
        if (busy)
            return;
        if (navigator != null)
            navigator.StopTweens();
        AnimationState playing = cameraAnimation != null && cameraAnimation.isPlaying ? PlayingSegment() : null;
        if (playing != null)
        {
            bool sameWay = direction > 0 ? playing.speed >= 0.0f : playing.speed <= 0.0f;
            if (sameWay)
            {
                JumpToCurrentStop();
                LogTravel(AnalyticsEvent.HallNextStop, playing.name, direction);
            }
            else
            {
                StepStop(direction);
                playing.speed = -playing.speed;
                LogTravel(AnalyticsEvent.HallPreviousStop, playing.name, direction);
            }
            return;
        }
        string clip;
        float speed;
        SegmentFor(stopIndex, direction < 0, out clip, out speed);
        PlaySegment(clip, direction > 0 ? 0.0f : 1.0f, direction > 0 ? speed : -speed);
        StepStop(direction);
        if (navigator != null)
            navigator.DropPopup();
        StopCoroutine("WaitForStop");
        StartCoroutine("WaitForStop");
    }

    void LogTravel(AnalyticsEvent e, string clip, int direction)
    {
        AnalyticsLogger.LogGameEvent(e, kClipKey, clip, kDirectionKey, direction > 0 ? kForwardText : kBackwardText);
    }

    IEnumerator WaitForStop()
    {
        yield return null;
        while (cameraAnimation != null && cameraAnimation.isPlaying)
            yield return null;
        OnStopReached();
    }

    // The last stop of that name wins; no match keeps the stop.
    int IndexOfStop(string stopName)
    {
        int found = -1;
        for (int i = 0; i < stopNames.Length; ++i)
            if (stopNames[i] == stopName)
                found = i;
        return found;
    }

    public void GoToStop(string stopName)
    {
        int found = IndexOfStop(stopName);
        if (found >= 0)
            stopIndex = found;
        ReadCurrentStopPose();
        JumpToCurrentStop();
    }

    public void SetStopByName(string stopName)
    {
        int found = IndexOfStop(stopName);
        if (found >= 0 || navigator == null || string.IsNullOrEmpty(stopName))
        {
            if (found >= 0)
                stopIndex = found;
            ReadCurrentStopPose();
            return;
        }
        // A hall object off the ring (one the free walk reaches) is itself
        // the stop now: the navigator keeps it and its pose is read, while
        // the ring's index stays where the tour left it. Giving the navigator
        // the ring's stop instead would leave the chosen object entered with
        // another stop's pop-up.
        navigator.ReadStopPose(stopName, out stopBasePosition, out stopFocus, out orbitProfile);
    }

    public void OnStopReached()
    {
        if (currentState == StateEnum.Hall && navigator != null)
            navigator.RefreshPopup();
        UpdateStopLabel();
        GameObject stop = navigator != null ? navigator.CurrentStop : null;
        HallObjectBase hallObject = stop != null ? stop.GetComponent(typeof(HallObjectBase)) as HallObjectBase : null;
        if (hallObject != null)
            hallObject.OnViewerArrived(walker != null ? walker.transform.position : Vector3.zero);
        System.Action handlers = HallEvent;
        if (handlers != null)
            handlers();
    }

    public void FlyCameraHome(float seconds)
    {
        busy = true;
        if (navigator != null)
        {
            navigator.Deselect();
            ReadCurrentStopPose();
            navigator.FlyHome(seconds);
        }
        if (walker != null)
            stopRight = walker.transform.right;
        Invoke("ClearBusy", seconds);
    }

    void ClearBusy() { busy = false; }

    public bool IsCameraAnimating() { return cameraAnimation != null && cameraAnimation.isPlaying; }

    // Ends a running segment at its end (or at its start when it plays
    // backwards) and holds it there.
    public void FinishCameraAnimation()
    {
        if (cameraAnimation == null)
            return;
        foreach (AnimationState s in cameraAnimation)
        {
            if (s.speed == 0.0f)
                continue;
            s.normalizedTime = s.speed < 0.0f ? 0.0f : 1.0f;
            s.speed = 0.0f;
        }
    }

    // Orbit -------------------------------------------------------------------

    // Every pointer event of the UI kit; only those cast through the main
    // camera move the orbit.
    void OnPointerEvent(ref POINTER_INFO ptr)
    {
        if (ptr.camera == null || ptr.camera != Camera.main)
            return;
        float dx = ptr.devicePos.x - ptr.origPos.x;
        float dy = ptr.devicePos.y - ptr.origPos.y;
        switch (ptr.evt)
        {
            case POINTER_INFO.INPUT_EVENT.RELEASE:
            case POINTER_INFO.INPUT_EVENT.RELEASE_OFF:
                if (releasePointerHandler != null)
                    releasePointerHandler(dx, dy);
                break;
            case POINTER_INFO.INPUT_EVENT.TAP:
                if (tapPointerHandler != null)
                    tapPointerHandler(ptr.devicePos.x, ptr.devicePos.y);
                break;
            case POINTER_INFO.INPUT_EVENT.DRAG:
                if (dragPointerHandler != null)
                    dragPointerHandler(dx, dy);
                break;
        }
    }

    bool OrbitAllowed()
    {
        return currentViewMode == HallViewMode.Guided && orbitEnabled && navigator != null && !navigator.travelling &&
               !IsCameraAnimating() && !busy && (currentScreen == null || currentScreen.active) && walker != null;
    }

    // The drag's angles, clamped and limited by the stop's profile; false
    // for a drag under 1 % of the screen.
    bool OrbitAngles(float dx, float dy, out float x, out float y)
    {
        float a = dx / GameCatalog.ScreenWidth;
        float b = dy / GameCatalog.ScreenHeight;
        x = 0.0f;
        y = 0.0f;
        if (Mathf.Abs(a) < 0.01f && Mathf.Abs(b) < 0.01f)
            return false;
        StopAllCoroutines();
        x = a * 100.0f + navigator.orbitX;
        y = b * 50.0f + navigator.orbitY;
        navigator.ClampOrbit(ref x, ref y);
        navigator.ResetCameraLocal();
        switch (orbitProfile)
        {
            case 1: x = Mathf.Clamp(x, -32.0f, 22.0f); break;
            case 2: y = Mathf.Min(y, 19.0f); break;
            case 3: x = Mathf.Min(x, 18.0f); y = Mathf.Min(y, 15.0f); break;
            case 5: x = Mathf.Max(x, -28.0f); y = Mathf.Min(y, 20.0f); break;
            case 6: y = Mathf.Min(y, 15.0f); break;
            case 7: y = Mathf.Min(y, 16.0f); break;
        }
        return true;
    }

    // Turns (or, with profile 4, moves) the rig from the stop's base view,
    // which the camera path gives once the rig is at its local origin.
    void ApplyOrbit(float x, float y)
    {
        Transform rig = walker.transform;
        if (orbitProfile == 4)
        {
            float px = Mathf.Clamp(x, -40.0f, 15.0f);
            float py = Mathf.Clamp(y, -40.0f, 10.0f);
            rig.position += new Vector3(px * -0.2f, py * -0.2f, px * -0.01f + Mathf.Clamp(y, 0.0f, 15.0f) * 0.1f);
            rig.LookAt(stopFocus);
            return;
        }
        rig.RotateAround(stopFocus, Vector3.up, x);
        rig.RotateAround(stopFocus, rig.right, -y);
    }

    void OrbitDrag(float dx, float dy)
    {
        if (!OrbitAllowed())
            return;
        float x, y;
        if (!OrbitAngles(dx, dy, out x, out y))
            return;
        if (IsStopNamed())
        {
            x = -x;
            y = -y;
        }
        ApplyOrbit(x, y);
    }

    void OrbitRelease(float dx, float dy)
    {
        if (!OrbitAllowed())
            return;
        float x, y;
        if (!OrbitAngles(dx, dy, out x, out y))
            return;
        // Reading the angles put the rig back at the stop's view; it keeps
        // the view the drag reached until the spring-back moves it, from the
        // next frame on.
        ApplyOrbit(IsStopNamed() ? -x : x, IsStopNamed() ? -y : y);
        StartCoroutine(SpringBack(x, y));
    }

    // Eases the orbit back to the stop's base view over half a second; the
    // next drag starts from the angles reached.
    IEnumerator SpringBack(float x, float y)
    {
        if (IsStopNamed())
        {
            x = -x;
            y = -y;
        }
        yield return null;
        while (IsCameraAnimating())
            yield return null;
        x %= 360.0f;
        if (x < 0.0f)
            x += 360.0f;
        if (x > 180.0f)
            x -= 360.0f;
        float t = 0.0f;
        while (t < kSpringBackTime && navigator != null && walker != null &&
               (navigator.travelling || currentViewMode == HallViewMode.Guided) && !navigator.IsTweening())
        {
            float k = (kSpringBackTime - t) / kSpringBackTime;
            navigator.SetOrbit(x * k, y * k);
            navigator.ResetCameraLocal();
            ApplyOrbit(x * k, y * k);
            yield return new WaitForEndOfFrame();
            t += Time.deltaTime;
        }
        // Run to its end, the spring-back leaves the stop's own view.
        if (t >= kSpringBackTime && navigator != null)
        {
            navigator.ZeroOrbit();
            navigator.ResetCameraLocal();
        }
    }

    public void RotateAroundStop(float degrees)
    {
        StopAllCoroutines();
        if (walker == null)
            return;
        walker.transform.position = stopBasePosition;
        walker.transform.LookAt(stopFocus);
        ScreenOverlay.SetColor(0.0f, 0.0f, 0.0f, 0.0f);
        walker.transform.RotateAround(stopFocus, Vector3.up, degrees);
    }

    public void ResetOrbit()
    {
        StopAllCoroutines();
        if (navigator != null)
            navigator.ZeroOrbit();
        ScreenOverlay.SetColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    public void StopCameraTweens()
    {
        if (navigator != null)
            navigator.StopTweens();
    }

    public void ResetToStopPose()
    {
        if (walker != null)
        {
            walker.transform.position = stopBasePosition;
            walker.transform.LookAt(stopFocus);
        }
        if (navigator != null)
            navigator.ZeroOrbit();
        ScreenOverlay.SetColor(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // The idle view sways the rig a few degrees either way.
    void Update()
    {
        if (instance != this || currentViewMode != HallViewMode.Idle || walker == null)
            return;
        float dt = Time.deltaTime;
        float sx = Mathf.Sign(swayDirX);
        float sy = Mathf.Sign(swayDirY);
        walker.transform.Rotate(sx * dt * 0.5f, sy * dt * 0.5f, 0.0f);
        swayX += sx * dt;
        swayY += sy * dt;
        if (Mathf.Abs(swayX) > swayLimitX)
            swayDirX = -swayDirX;
        if (Mathf.Abs(swayY) > swayLimitY)
            swayDirY = -swayDirY;
    }

    // Music -------------------------------------------------------------------

    void CreateMusicSource()
    {
        GameObject holder = new GameObject(HallNames.MusicSource);
        holder.transform.parent = transform;
        holder.transform.localPosition = Vector3.zero;
        musicSource = holder.AddComponent(typeof(AudioSource)) as AudioSource;
        if (musicSource == null)
            return;
        musicSource.playOnAwake = false;
        musicSource.loop = true;
        musicSource.volume = 0.3f;
        musicSource.bypassEffects = true;
        musicSource.clip = hallMusic;
    }

    // The hall music yields to the player's own music: the music plug-in's
    // player and the device's own music player.
    public void PlayMusic()
    {
        if (musicSource != null && hallMusic != null && !MusicPlayer.IsPluginPlayerPlaying &&
            !MusicPlayer.IsDevicePlayerPlaying)
            musicSource.Play();
    }

    public void StopMusic()
    {
        if (musicSource != null && hallMusic != null)
            musicSource.Stop();
    }

    void OnMusicPicked()
    {
        if (Application.loadedLevelName == HallNames.HallLevel)
            StopMusic();
    }

    void OnMusicPickerCancelled()
    {
        if (Application.loadedLevelName == HallNames.HallLevel)
            PlayMusic();
    }

    IEnumerator TitleSounds()
    {
        GameCatalog.PlaySoundAtCamera(titleSound);
        yield return new WaitForSeconds(titleSound.length);
        if (currentState == StateEnum.Title && titleSecondSound != null)
            GameCatalog.PlaySoundAtCamera(titleSecondSound);
    }

    // The walker ------------------------------------------------------------

    // Yaw, pitch and roll come from the start marker's Euler angles y, x, z.
    public void PlaceWalkerAtStart()
    {
        if (walker == null || hallCamera == null || walkerStart == null)
        {
            Debug.LogError("ArcadeSceneController: the walker cannot be placed at its start");
            return;
        }
        Vector3 angles = walkerStart.eulerAngles;
        walker.transform.position = walkerStart.position;
        walker.transform.rotation = Quaternion.Euler(0.0f, angles.y, 0.0f);
        hallCamera.transform.localRotation = Quaternion.Euler(angles.x, 0.0f, angles.z);
    }

    // Short entrances: the walker starts one unit beside its stop and comes
    // back to it in half a second while the overlay clears.
    public IEnumerator SlideInFromLeft() { return Slide(-stopRight); }

    public IEnumerator SlideInFromRight() { return Slide(stopRight); }

    public IEnumerator SlideToTarget(Vector3 target)
    {
        Vector3 towards = walker != null ? target - walker.transform.position : Vector3.zero;
        return Slide(towards.sqrMagnitude > 0.0f ? towards.normalized : stopRight);
    }

    IEnumerator Slide(Vector3 side)
    {
        if (walker == null)
            yield break;
        Vector3 home = walker.transform.position;
        float t = 0.0f;
        while (t < kSpringBackTime)
        {
            float k = 1.0f - t / kSpringBackTime;
            walker.transform.position = home + side * k;
            ScreenOverlay.SetColor(0.0f, 0.0f, 0.0f, 0.5f * k);
            yield return null;
            t += Time.deltaTime;
        }
        walker.transform.position = home;
        ScreenOverlay.SetColor(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

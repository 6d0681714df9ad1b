// Sprite-UI controls that play their sounds at the camera: a button, a
// scroll-list button and a two-state button. The kit's own handling of each
// input stays; after it, press, release and tap play their sounds and the
// method to invoke runs on the events its switches choose (in place of the
// kit's single whenToInvoke event).
using DovedArizez;

static class CameraSoundInput
{
    // Around the kit's handling: its own invocation is left to the switches.
    public static POINTER_INFO.INPUT_EVENT Suspend(UIControlBase control)
    {
        POINTER_INFO.INPUT_EVENT saved = control.whenToInvoke;
        control.whenToInvoke = POINTER_INFO.INPUT_EVENT.NO_CHANGE;
        return saved;
    }

    public static void PlaySound(POINTER_INFO.INPUT_EVENT evt, AudioClip press, AudioClip release, AudioClip tap)
    {
        switch (evt)
        {
            case POINTER_INFO.INPUT_EVENT.PRESS: GameCatalog.PlaySoundAtCamera(press); break;
            case POINTER_INFO.INPUT_EVENT.RELEASE:
            case POINTER_INFO.INPUT_EVENT.RELEASE_OFF: GameCatalog.PlaySoundAtCamera(release); break;
            case POINTER_INFO.INPUT_EVENT.TAP: GameCatalog.PlaySoundAtCamera(tap); break;
        }
    }

    // Whether the switches invoke on this event; releases only where the
    // control says (releaseInvokes false: never).
    public static bool Invokes(ref POINTER_INFO ptr, bool onPress, bool onRelease, bool onTap, bool onMove, bool onDrag,
                               bool releaseAnywhere, bool releaseInvokes)
    {
        switch (ptr.evt)
        {
            case POINTER_INFO.INPUT_EVENT.PRESS: return onPress;
            case POINTER_INFO.INPUT_EVENT.RELEASE:
            case POINTER_INFO.INPUT_EVENT.RELEASE_OFF:
                return releaseInvokes && onRelease && (releaseAnywhere || ptr.hitOwnCollider);
            case POINTER_INFO.INPUT_EVENT.TAP: return onTap;
            case POINTER_INFO.INPUT_EVENT.MOVE:
            case POINTER_INFO.INPUT_EVENT.MOVE_OFF: return onMove;
            case POINTER_INFO.INPUT_EVENT.DRAG: return onDrag;
        }
        return false;
    }

    public static T Create<T>(string name, Vector3 position, Quaternion rotation) where T : Component
    {
        GameObject holder = new GameObject(name);
        holder.transform.position = position;
        holder.transform.rotation = rotation;
        return holder.AddComponent(typeof(T)) as T;
    }
}

public class CameraSoundButton : UIButton
{
    public AudioClip pressSound;
    public AudioClip releaseSound;
    public AudioClip tapSound;
    public bool invokeOnPress;
    public bool invokeOnRelease;
    public bool invokeOnTap;
    public bool invokeOnMove;
    public bool invokeOnDrag;
    public bool releaseAnywhere;
    public bool activeStateOnly;
    public int pressPointerId = -1;

    public static CameraSoundButton Create(string name, Vector3 position)
    {
        return CameraSoundInput.Create<CameraSoundButton>(name, position, Quaternion.identity);
    }

    public static CameraSoundButton Create(string name, Vector3 position, Quaternion rotation)
    {
        return CameraSoundInput.Create<CameraSoundButton>(name, position, rotation);
    }

    public override void OnInput(ref POINTER_INFO ptr)
    {
        bool release = ptr.evt == POINTER_INFO.INPUT_EVENT.RELEASE || ptr.evt == POINTER_INFO.INPUT_EVENT.RELEASE_OFF ||
                       ptr.evt == POINTER_INFO.INPUT_EVENT.TAP;
        // A release counts only from the pointer that pressed.
        if (release && ptr.id != pressPointerId)
            return;
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.PRESS)
            pressPointerId = ptr.id;
        if (!controlIsEnabled)
            return;
        POINTER_INFO.INPUT_EVENT saved = CameraSoundInput.Suspend(this);
        base.OnInput(ref ptr);
        whenToInvoke = saved;
        if (activeStateOnly && controlState != CONTROL_STATE.ACTIVE)
            return;
        CameraSoundInput.PlaySound(ptr.evt, pressSound, releaseSound, tapSound);
        if (CameraSoundInput.Invokes(ref ptr, invokeOnPress, invokeOnRelease, invokeOnTap, invokeOnMove, invokeOnDrag,
                                     releaseAnywhere, true))
            InvokeMethod();
    }
}

public class CameraSoundListButton : UIListItem
{
    public AudioClip pressSound;
    public AudioClip releaseSound;
    public AudioClip tapSound;
    public bool invokeOnPress;
    public bool invokeOnRelease;
    public bool invokeOnTap;
    public bool invokeOnMove;
    public bool invokeOnDrag;
    public bool releaseAnywhere;
    public bool activeStateOnly;

    public static CameraSoundListButton Create(string name, Vector3 position)
    {
        return CameraSoundInput.Create<CameraSoundListButton>(name, position, Quaternion.identity);
    }

    public static CameraSoundListButton Create(string name, Vector3 position, Quaternion rotation)
    {
        return CameraSoundInput.Create<CameraSoundListButton>(name, position, rotation);
    }

    public override void OnInput(ref POINTER_INFO ptr)
    {
        // A pointer that dragged the list ends in a release, not a tap.
        if (ptr.evt == POINTER_INFO.INPUT_EVENT.TAP && list != null &&
            (ptr.devicePos - ptr.origPos).magnitude > list.dragThreshold)
            ptr.evt = POINTER_INFO.INPUT_EVENT.RELEASE;
        if (!controlIsEnabled)
            return;
        POINTER_INFO.INPUT_EVENT saved = CameraSoundInput.Suspend(this);
        base.OnInput(ref ptr);
        whenToInvoke = saved;
        if (activeStateOnly && controlState != CONTROL_STATE.ACTIVE)
            return;
        CameraSoundInput.PlaySound(ptr.evt, pressSound, releaseSound, tapSound);
        // A release plays its sound and invokes nothing.
        if (CameraSoundInput.Invokes(ref ptr, invokeOnPress, invokeOnRelease, invokeOnTap, invokeOnMove, invokeOnDrag,
                                     releaseAnywhere, false))
            InvokeMethod();
    }
}

public class CameraSoundToggle : UIStateToggle
{
    public AudioClip pressSound;
    public AudioClip releaseSound;
    public AudioClip tapSound;
    public bool invokeOnPress;
    public bool invokeOnRelease;
    public bool invokeOnTap;
    public bool invokeOnMove;
    public bool invokeOnDrag;
    public bool releaseAnywhere;

    public override void OnInput(ref POINTER_INFO ptr)
    {
        if (!controlIsEnabled)
            return;
        POINTER_INFO.INPUT_EVENT saved = CameraSoundInput.Suspend(this);
        base.OnInput(ref ptr);
        whenToInvoke = saved;
        CameraSoundInput.PlaySound(ptr.evt, pressSound, releaseSound, tapSound);
        if (CameraSoundInput.Invokes(ref ptr, invokeOnPress, invokeOnRelease, invokeOnTap, invokeOnMove, invokeOnDrag,
                                     releaseAnywhere, true))
        {
            SetToggleState(1);
            InvokeMethod();
        }
    }
}

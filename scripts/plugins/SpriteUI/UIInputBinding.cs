// Key bindings of a control: a binding of kind 0 (previous) or 2 (next)
// sends a tap to its target control when it fires and its condition, when
// it has one, holds. Other kinds send nothing.
using System;
using DovedArizez;

public class ControlBinding
{
    public const int kPrevious = 0;
    public const int kNext = 2;

    public int kind;
    public UIControlBase target;
    public Func<bool> condition;

    public ControlBinding(int kind, UIControlBase target, Func<bool> condition)
    {
        this.kind = kind;
        this.target = target;
        this.condition = condition;
    }
}

public class UIInputBinding : MonoBehaviour
{
    ControlBinding[] bindings = new ControlBinding[0];

    public ControlBinding[] Bindings
    {
        get { return bindings; }
        set { bindings = value ?? new ControlBinding[0]; }
    }

    // Fires the bindings of this kind; true when one sent its tap.
    public bool Fire(int kind)
    {
        bool sent = false;
        foreach (ControlBinding b in bindings)
        {
            if (b == null || b.kind != kind || (kind != ControlBinding.kPrevious && kind != ControlBinding.kNext))
                continue;
            if (b.target == null || (b.condition != null && !b.condition()))
                continue;
            POINTER_INFO tap = new POINTER_INFO();
            tap.evt = POINTER_INFO.INPUT_EVENT.TAP;
            tap.targetObj = b.target;
            tap.hitOwnCollider = true;
            b.target.OnInput(ref tap);
            sent = true;
        }
        return sent;
    }
}

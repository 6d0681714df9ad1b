// The cabinets' own panel types. They behave as MenuPanel; B and E also take
// the second list's choice by message (the option relay buttons send it), and
// E shrinks its fitted child in portrait.
using DovedArizez;

public class MenuPanelA : MenuPanel
{
}

public class MenuPanelB : MenuPanel
{
    public void SelectSecondOption(int index)
    {
        if (cabinet != null)
            cabinet.instructionIndex = index;
    }
}

public class MenuPanelC : MenuPanel
{
}

public class MenuPanelD : MenuPanel
{
}

public class MenuPanelE : MenuPanel
{
    public void FitToOrientation()
    {
        if (currentPanel == null)
            return;
        Transform child = currentPanel.transform.Find(HallNames.MenuFitChild);
        if (child != null && OrientationManager.Instance.Orientation == 1)
            child.localScale = new Vector3(0.5f, 0.5f, 0.5f);
    }

    public void SelectSecondOption(int index)
    {
        if (cabinet != null)
            cabinet.instructionIndex = index;
    }
}

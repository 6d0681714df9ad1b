// The menu button handler under the component names that the cabinets' menu
// prefabs carry. The first three behave exactly as the base; the two relay
// kinds also pass a fixed second-list choice on to their panel by message.
using DovedArizez;

public class MenuButtonsA : MenuButtonHandler
{
}

public class MenuButtonsB : MenuButtonHandler
{
}

public class MenuButtonsC : MenuButtonHandler
{
}

// Buttons that choose one of four second-list entries directly. The panel
// kinds that take the choice (MenuPanelB, MenuPanelE) receive it as
// "SelectSecondOption"; any other panel ignores the message.
public class OptionRelayButtonsA : MenuButtonHandler
{
    public void RelaySecondOption0() { RelaySecondOption(0); }
    public void RelaySecondOption1() { RelaySecondOption(1); }
    public void RelaySecondOption2() { RelaySecondOption(2); }
    public void RelaySecondOption3() { RelaySecondOption(3); }
}

// The same relays for a panel of three second-list entries.
public class OptionRelayButtonsB : MenuButtonHandler
{
    public void RelaySecondOption0() { RelaySecondOption(0); }
    public void RelaySecondOption1() { RelaySecondOption(1); }
    public void RelaySecondOption2() { RelaySecondOption(2); }
}

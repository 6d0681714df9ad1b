/*
 * Holds the process's one ShellState; resetting assigns over it, so references stay valid.
 */
#include "Classes/ShellState.h"

namespace
{
ShellState gState;
}

ShellState& GetShellState()
{
    return gState;
}

void ResetShellState()
{
    gState = ShellState();
}

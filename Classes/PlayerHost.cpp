/*
 * Holds one unowned host pointer; replacing it deletes nothing.
 */
#include "Classes/PlayerHost.h"

namespace
{
PlayerHost* gHost = nullptr;
}

void SetPlayerHost(PlayerHost* host)
{
    gHost = host;
}

PlayerHost* GetPlayerHost()
{
    return gHost;
}

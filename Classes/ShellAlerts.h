// The platform's alerts in the shell: drawn over every other view (a dimmed
// screen, the box, its title, message and buttons) in the built-in font, and
// asked about every touch before the module's views.
#pragma once

class ViewCanvas;

void InstallShellAlerts();
void UninstallShellAlerts();

// Draws the shown alert, if any, on the canvas.
void DrawShownPlatformAlert(ViewCanvas& canvas);

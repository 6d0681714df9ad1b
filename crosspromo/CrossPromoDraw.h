// Drawing the module's views over the engine's frame: the shield, the like
// overlay's still image and the presented product list (its background,
// top bar with the done button, one row picture per row and the rows'
// icons). The pictures are the PNG files of the Data folder's
// "QH_ASSETS.bundle/Resources/"; icons are the files of the icon cache,
// both decoded by the engine's texture loader.
//
// The shell calls DrawCrossPromoViews when it presents a frame, with the
// frame's framebuffer bound; every GL state it changes is put back. While
// the player is paused the engine renders nothing, so the shell presents a
// frame itself whenever CrossPromoNeedsPausedFrames answers true: the
// first such frame keeps a copy of the engine's last picture, which every
// later one (and the first after the resume) draws first, so that views
// drawn on it never pile up. OpenGL ES 2.0 contexts only; on others the
// views stay undrawn (logged once). Main thread.
#pragma once

// Draws the visible views; pixel sizes of the bound framebuffer.
void DrawCrossPromoViews(int pixelWidth, int pixelHeight, bool playerRunning);
// True while the player is paused and a view of the module is on screen.
bool CrossPromoNeedsPausedFrames(bool playerRunning);
// Frees the GL objects (the context is about to go); the next draw makes
// them again.
void ReleaseCrossPromoDrawing();
// How many draws since the start (tests).
int GetCrossPromoDrawCount();

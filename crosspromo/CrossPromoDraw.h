// Drawing the module's views over the engine's frame, as a layer of the
// platform views (PlatformDependent/zEroziVidode/Views/ViewCanvas.h): the
// shield, the like view (its page drawn as the like box picture) and the presented product list
// (its background, the top bar with the done button, the section headers,
// each row's picture, icon, title and description, or the placeholder row's
// text). The pictures are the PNG files of the Data folder's
// "QH_ASSETS.bundle/Resources/"; icons are the files of the icon cache.
// Main thread.
#pragma once

// The login dialog, while it shows, is a layer of its own above the
// module's views: the screen dimmed, the dialog's panel with its title bar
// and close button, the module's picture of a login page once a page has
// loaded ("login_page.png") and a turning spinner while one loads.
//
// Registers the layers (once); the shell calls it when it starts the module.
void InstallCrossPromoDrawing();
void UninstallCrossPromoDrawing();
// True while a view of the module is on screen.
bool CrossPromoViewsShown();

#pragma once
// The windows are laid out in pixels at a design resolution of 120 pixels
// per inch; on screen every such size is scaled to the screen's resolution.

class QWidget;

// Screen pixels per design pixel for `widget`'s screen (the primary screen
// when it has none yet).
double DesignScale(const QWidget* widget);

// A size of `designPixels` at 120 pixels per inch, in pixels on `widget`'s screen.
int ScaledFromDesign(const QWidget* widget, int designPixels);

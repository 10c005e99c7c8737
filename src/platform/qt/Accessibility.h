#pragma once

// The program's windows for a screen reader, through Qt's own accessibility. Qt's interfaces serve
// most widgets as they are; these stand in where the program keeps a control's state or paints
// the control itself:
// - the parts a window paints (Window::describeParts) are children of its client area, beside
//   its child controls, in reading order;
// - radio buttons and check boxes whose checked state the program keeps are radio buttons and
//   check boxes, and pressed through a screen reader they are clicked as by the mouse;
// - menu items are named by their text without the key hint, which is their key binding.

class QAbstractButton;
class QAction;

namespace zentavio::platform {

class SurfaceWidget;

// Puts the program's interfaces before Qt's own; once, after the application is made.
void installAccessibility();
// A radio button or check box whose checked state the program sets.
void markModelButton(QAbstractButton& button);
// An item of a menu the program made, whose text may carry a key hint after a tab.
void markMenuItem(QAction& action);
// The window shown on `surface` describes other painted parts: a screen reader hears what changed.
void paintedPartsChanged(SurfaceWidget& surface);

} // namespace zentavio::platform

#pragma once

// The dotted frame of the style that tells which control has the keyboard, for the controls
// whose own look does not show it.

class QWidget;

namespace zentavio::platform {

// Paints the frame `inset` pixels inside `widget`'s edge; called at the end of its paint event.
void drawFocusFrame(QWidget& widget, int inset);

} // namespace zentavio::platform

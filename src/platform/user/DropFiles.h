#pragma once

// Files dragged from the desktop and dropped on a window that accepts them (wsExAcceptFiles)
// arrive as one wmDropFiles message. Its wParam is a handle to the dropped names: the window
// reads them through the handle and then lets go of it with dragFinish. A window without a
// handler for the message lets go of it in its default processing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Types.h"

namespace zentavio::platform {

class Window;

using DropHandle = std::uintptr_t;

// For backends: the handle to post with wmDropFiles for files dropped at `at` (client
// coordinates), or 0 when the window takes no drop now: it does not accept files, a modal box
// or dialog runs (the windows beneath it are disabled), or nothing was dropped.
DropHandle acceptDrop(Window& window, std::vector<std::string> paths, Point at);

// The number of files dropped; 0 for a handle let go of.
unsigned dragQueryFileCount(DropHandle drop);
// The full path of file `index`, counted from 0; empty beyond the last.
std::string dragQueryFile(DropHandle drop, unsigned index);
// Where the files were dropped, in the window's client coordinates.
Point dragQueryPoint(DropHandle drop);
void dragFinish(DropHandle drop);

} // namespace zentavio::platform

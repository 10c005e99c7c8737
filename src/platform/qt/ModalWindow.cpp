/*
 * Sets the Motif hints property on a dialog's X11 window, so that the window manager frames it as
 * a dialog. ModalWindow calls this from its showEvent after the base class has run, when the size
 * limits that decide about a sizing border are final.
 */
#include "platform/qt/ModalWindow.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zentavio::platform {
namespace {

// The Motif window manager hints, as the window managers of X read them.
enum : std::uint32_t {
    // These two say which of the later fields count; the function and decoration bits go in
    // separate fields, so equal values don't clash.
    hintsFunctions = 1 << 0,
    hintsDecorations = 1 << 1,
    functionResize = 1 << 1,
    functionMove = 1 << 2,
    functionClose = 1 << 5,
    decorationBorder = 1 << 1,
    decorationSizingBorder = 1 << 2,
    decorationTitle = 1 << 3,
    decorationMenu = 1 << 4,
};

xcb_atom_t motifHintsAtom(xcb_connection_t* connection)
{
    static xcb_atom_t atom = XCB_ATOM_NONE;
    // A failed request leaves the atom unset, so the next call asks again.
    if (atom == XCB_ATOM_NONE) {
        const char* name = "_MOTIF_WM_HINTS";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        if (reply) {
            atom = reply->atom;
            std::free(reply);
        }
    }
    return atom;
}

} // namespace

void askForDialogFrame(QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Without an X11 connection or a native window there is nothing to set the property on.
    if (!connection || !window.windowHandle())
        return;
    const xcb_atom_t atom = motifHintsAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return;
    // Qt asks for a sizing border and the resize function for every window with a frame.
    const bool sizable = window.minimumSize() != window.maximumSize();
    // A fixed-size window gets functions 36 and decorations 26, a sizable one 38 and 30.
    const std::uint32_t hints[5] = {
        hintsFunctions | hintsDecorations,
        functionMove | functionClose | (sizable ? functionResize : 0u),
        decorationBorder | decorationTitle | decorationMenu | (sizable ? decorationSizingBorder : 0u),
        0,
        0,
    };
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom, atom, 32, 5,
                        hints);
}

} // namespace zentavio::platform

// Kept apart from the framework's headers, which clash with Xlib's.
#include "BareXServer.h"

#include <X11/Xlib.h>

namespace quorvane::test
{
void registerWindowManagerAtoms()
{
    // The framework makes Xlib thread-safe; that has to come first.
    XInitThreads();

    // The connection stays open for the whole run: a bare server forgets the
    // atoms when its last client disconnects.
    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                            "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_ALLOWED_ACTIONS",
                            "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS" };
    for (auto* name : names)
        XInternAtom (display, name, False);

    XFlush (display);
}
} // namespace quorvane::test

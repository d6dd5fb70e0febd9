// The framework's X11 windows assume a window manager has registered its atoms;
// headless servers (xvfb-run) have none, and the first window then fails with an
// X error. Registering the names lets the tests open windows on a bare X server.

#include <X11/Xlib.h>

void registerWindowManagerAtoms()
{
    // The framework makes Xlib thread-safe; that has to come before any other Xlib call.
    XInitThreads();

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                            "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                            "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_ALLOWED_ACTIONS",
                            "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS" };

    for (auto* name : names)
        XInternAtom (display, name, False);

    // The connection stays open: a bare server resets, forgetting the atoms, when
    // its last client disconnects.
    XFlush (display);
}

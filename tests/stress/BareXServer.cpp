// A bare X server (xvfb-run) has no window manager, and the framework's first
// window fails with an X error when the window manager's atoms are unknown.
// Registering their names first lets the editor open real windows there. Kept
// apart from the framework's headers, which clash with Xlib's.
#include <X11/Xlib.h>

void registerWindowManagerAtomsForBareServer()
{
    // The framework makes Xlib thread-safe; that has to come first.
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

    // The connection stays open: a bare server forgets the atoms when its last
    // client disconnects.
    XFlush (display);
}

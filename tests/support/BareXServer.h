#pragma once

namespace quorvane::test
{
/** A bare X server (xvfb-run) has no window manager, and the framework's first
    window fails with an X error when the window manager's atoms are unknown.
    Registering their names first lets tests open real windows there. Call it
    before anything else touches Xlib; without a display it does nothing. */
void registerWindowManagerAtoms();
} // namespace quorvane::test

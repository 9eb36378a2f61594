#pragma once

#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>

// A bare X server (Xvfb without a window manager) lacks the window-manager
// atoms that JUCE looks up without creating them, and a window put on such a
// desktop fails with BadAtom. Interning them first, from a connection of our
// own, makes them exist server-wide. Called before JUCE opens the display.
inline void internWindowManagerAtomsOnce()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

    if (x11 == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using CloseDisplay = int (*) (void*);

    const auto openDisplay = (OpenDisplay) dlsym (x11, "XOpenDisplay");
    const auto internAtom = (InternAtom) dlsym (x11, "XInternAtom");
    const auto closeDisplay = (CloseDisplay) dlsym (x11, "XCloseDisplay");

    if (openDisplay != nullptr && internAtom != nullptr && closeDisplay != nullptr)
    {
        if (void* display = openDisplay (nullptr))
        {
            for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                      "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                      "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE_SKIP_TASKBAR",
                                      "_NET_WM_STATE_ABOVE", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                                      "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_CLOSE",
                                      "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MINIMIZE",
                                      "_NET_WM_STATE_FULLSCREEN", "_NET_WM_NAME", "_NET_WM_ICON", "XdndAware",
                                      "_NET_SUPPORTED", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ" })
                internAtom (display, name, 0);

            // The connection stays open until the process ends: a bare
            // server resets, forgetting the atoms, when its last client goes.
            static const struct OpenUntilExit
            {
                void* display;
                CloseDisplay close;
                ~OpenUntilExit() { close (display); }
            } keeper { display, closeDisplay };
        }
    }

}

inline void internWindowManagerAtoms()
{
    // Several test files ask for it; one connection serves the process.
    [[maybe_unused]] static const bool interned = []
    {
        internWindowManagerAtomsOnce();
        return true;
    }();
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>

namespace widgettest
{
    // A bare Xvfb server has no window manager, so the window-manager atoms
    // that the framework looks up without creating them do not exist there,
    // and opening a window would set a property of atom 0 (a fatal X error).
    // The test program holds one of these from its start, before the
    // framework connects and looks them up: it creates the atoms as a window
    // manager would have, and keeps its connection open until the end, since
    // a server forgets its atoms when its last client leaves. Does nothing
    // without a display.
    class WindowManagerAtoms
    {
    public:
        WindowManagerAtoms()
        {
            const char* displayName = std::getenv ("DISPLAY");

            if (displayName == nullptr || *displayName == 0)
                return;

            x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

            if (x11 == nullptr)
                return;

            using OpenDisplay = void* (*) (const char*);
            using InternAtom = unsigned long (*) (void*, const char*, int);

            auto openDisplay = (OpenDisplay) dlsym (x11, "XOpenDisplay");
            auto internAtom = (InternAtom) dlsym (x11, "XInternAtom");

            if (openDisplay == nullptr || internAtom == nullptr || (display = openDisplay (nullptr)) == nullptr)
                return;

            for (const char* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                      "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                      "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                      "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                                      "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_NET_WM_ALLOWED_ACTIONS",
                                      "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_RESIZE",
                                      "_NET_WM_ACTION_FULLSCREEN", "_MOTIF_WM_HINTS" })
                internAtom (display, atom, 0);
        }

        ~WindowManagerAtoms()
        {
            using CloseDisplay = int (*) (void*);

            if (display != nullptr)
                if (auto closeDisplay = (CloseDisplay) dlsym (x11, "XCloseDisplay"))
                    closeDisplay (display);
        }

        WindowManagerAtoms (const WindowManagerAtoms&) = delete;
        WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

    private:
        void* x11 = nullptr;
        void* display = nullptr;
    };

    // Whether windows can be opened (a display, real or Xvfb).
    inline bool prepareDesktopForWindows()
    {
        return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
    }
}

#include "engine/render/window_watch.h"

#if defined(RT_HAS_X11)
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace rt::WindowWatch {

namespace {
bool gone = false;
#if defined(RT_HAS_X11)
Window watched = 0;
Display* display = nullptr;
XErrorHandler previous = nullptr;
bool installed = false;

// Called by Xlib for a failed request. A request about our window fails once the window has
// gone; so does anything drawn into it after that. Other errors go to the handler before ours.
int OnXError(Display* from, XErrorEvent* error) {
    if (watched != 0 && (error->resourceid == watched || gone)) {
        gone = true;
        return 0;
    }
    return previous ? previous(from, error) : 0;
}
#endif
}  // namespace

void Start(SDL_Window* window) {
    gone = false;
#if defined(RT_HAS_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    display = info.info.x11.display;
    if (!installed) {
        previous = XSetErrorHandler(OnXError);
        installed = true;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

void Settle() {
#if defined(RT_HAS_X11)
    if (installed && display) XSync(display, False);
#endif
}

void Stop() {
#if defined(RT_HAS_X11)
    if (installed) XSetErrorHandler(previous);
    installed = false;
    previous = nullptr;
    watched = 0;
    display = nullptr;
#endif
}

bool Gone() { return gone; }

bool IsDestroyEvent(const SDL_Event& e) {
#if defined(RT_HAS_X11)
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (watched != 0 && x.type == DestroyNotify && x.xdestroywindow.window == watched) gone = true;
    return gone;
#else
    (void)e;
    return false;
#endif
}

}  // namespace rt::WindowWatch

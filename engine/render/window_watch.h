#pragma once
// Notices a window that goes away without being closed: on the X window system another program
// may destroy it. SDL says nothing of that, and every later request on the window fails with an
// error that the system's default handler answers by ending the program. The watch turns it into
// a close instead. Elsewhere (Wayland, Android, headless) it does nothing.
#include <SDL2/SDL.h>

namespace rt::WindowWatch {

// After the window is made; until Stop, errors about it no longer end the program.
void Start(SDL_Window* window);
// Right after the window is destroyed: takes in the errors still on their way about it, while
// they are still ours to answer (SDL puts the system's handler back when its video shuts down).
void Settle();
// After SDL's video is shut down.
void Stop();
// Whether the window was destroyed from outside (seen as an event or as a failed request).
bool Gone();
// Whether this system event tells that the window was destroyed.
bool IsDestroyEvent(const SDL_Event& e);

}  // namespace rt::WindowWatch

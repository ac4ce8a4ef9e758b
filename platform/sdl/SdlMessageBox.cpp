#include "platform/sdl/SdlMessageBox.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

bool SdlMessageBox::ShowError(const std::string& title, const std::string& message) {
    // Without a display SDL would only fail after looking for one; say so at once.
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(x && *x) && !(wayland && *wayland)) return false;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0) return true;
    std::fprintf(stderr, "quorvane: no message box: %s\n", SDL_GetError());
    return false;
}

} // namespace platform

#include "renderer_choice.h"

#include <cstring>
#include <initializer_list>

#include "window/x11_desktop.h"

namespace platform::display {

namespace {

constexpr unsigned GlRendererName = 0x1F01;  // GL_RENDERER

using GlGetString = const unsigned char* (*)(unsigned name);

// GL_RENDERER of the current OpenGL context, or null.
const char* CurrentGlRenderer()
{
    if (!SDL_GL_GetCurrentContext()) return nullptr;
    const auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
    return getString ? reinterpret_cast<const char*>(getString(GlRendererName)) : nullptr;
}

// Whether the renderer draws with OpenGL (or OpenGL ES) that runs on the processor.
bool DrawsOnTheProcessor(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    return std::strncmp(info.name, "opengl", 6) == 0 && IsSoftwareRasterizer(CurrentGlRenderer());
}

// The index of SDL's render driver of that name, or -1.
int RenderDriverNamed(const char* name)
{
    for (int index = 0; index < SDL_GetNumRenderDrivers(); ++index) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(index, &info) == 0 && info.name && std::strcmp(info.name, name) == 0) return index;
    }
    return -1;
}

// A renderer of that driver alone, never another that SDL would try after it.
SDL_Renderer* CreateOfDriver(SDL_Window* window, const char* driver, Uint32 flags)
{
    const int index = RenderDriverNamed(driver);
    return index < 0 ? nullptr : SDL_CreateRenderer(window, index, flags);
}

// SDL's OpenGL renderer, for a window made for OpenGL only. A renderer that needs a kind of OpenGL the window was not
// made for (OpenGL ES, or any at all) makes SDL destroy the window and put a new one in its place, which the desktop
// has never seen: a close sent to the first, or its destruction by another program meanwhile, would go unseen, and the
// game would go on in the new one. So SDL is never left to try one renderer after another.
// Its context is made while the window certainly exists (x11_desktop.h); none for a window that is gone.
SDL_Renderer* CreateAccelerated(SDL_Window* window)
{
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return nullptr;
    SDL_Renderer* made = nullptr;
    WhileWindowHeld(
        window, [&] { made = CreateOfDriver(window, "opengl", SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC); });
    return made;
}

}  // namespace

bool IsSoftwareRasterizer(const char* glRenderer)
{
    if (!glRenderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(glRenderer, name)) return true;
    return false;
}

SDL_Renderer* CreateHardwareRenderer(SDL_Window* window)
{
    SDL_Renderer* accelerated = CreateAccelerated(window);
    if (accelerated && !DrawsOnTheProcessor(accelerated)) return accelerated;
    if (accelerated) SDL_DestroyRenderer(accelerated);
    // Without the hint SDL would make the window's surface a texture of an accelerated renderer, OpenGL on the
    // processor again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return nullptr;
}

SDL_Renderer* CreateFallbackRenderer(SDL_Window* window)
{
    if (SDL_Renderer* software = CreateOfDriver(window, "software", SDL_RENDERER_SOFTWARE)) return software;
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    return CreateAccelerated(window);
}

}  // namespace platform::display

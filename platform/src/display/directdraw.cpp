/*
 * Implements DirectDraw's entry points and interfaces over the shared DisplayState.
 * DirectDrawCreate hands out an IDirectDraw, and its QueryInterface yields an IDirectDraw4 that
 * sets the cooperative level, checks and reports a fixed 640x480 16-bit mode, and creates surfaces
 * and clippers. Full-screen changes go both to the active presenter and to State().fullScreen, and
 * the destructor turns them back. The platform test functions here write switches and queues into
 * State(), which CreateSurface and WaitForVerticalBlank then consume one entry at a time.
 */
#include <cstring>
#include <optional>

#include "display_state.h"
#include "platform/ddraw.h"
#include "platform/display_testing.h"
#include "platform/screenshot.h"
#include "presenter.h"

using namespace platform::display;

// The one interface identifier that IDirectDraw::QueryInterface accepts; any other id gets
// DDERR_NOINTERFACE.
const GUID IID_IDirectDraw4 = {0x56454C44, 0x4457, 0x0004, {0x56, 0x45, 0x4C, 0x4D, 0x4F, 0x52, 0x49, 0x4E}};

namespace {

// The fault a test scripted for the next flipping chain, if any.
std::optional<platform::FlippingChainFault> NextChainFault()
{
    // Faults come out in the order ScriptFlippingChainFaults gave them, one for each flipping
    // primary; an empty queue means no fault.
    auto& scripted = State().chainFaults;
    if (scripted.empty()) return std::nullopt;
    const platform::FlippingChainFault fault = scripted.front();
    scripted.pop_front();
    return fault;
}

// The only mode SetDisplayMode accepts and, outside foreign mode, the one GetDisplayMode reports;
// primaries and back buffers take this size too.
constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int ScreenBits = 16;
// CreateSurface rejects other surfaces wider or taller than this.
constexpr int LargestSurfaceSide = 16384;

}  // namespace

namespace platform::display {

DisplayState& State()
{
    // A function-local static, so the state is built on the first call and shared by every later
    // caller.
    static DisplayState state;
    return state;
}

WORD PixelFromColor(COLORREF color, bool is555)
{
    // COLORREF holds red in its low byte, then green, then blue, so RGB(255,128,0) = 0x0080FF
    // unpacks to 255, 128, 0 before the format packs it.
    return PixelFormatOf(is555).Pack(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void DescribePixelFormat(DDPIXELFORMAT* record, const PixelFormat& format)
{
    // Zeroed first, so that every field not set below reads as zero.
    std::memset(record, 0, sizeof(*record));
    record->dwSize = sizeof(*record);
    record->dwFlags = DDPF_RGB;
    record->dwRGBBitCount = static_cast<DWORD>(format.depth);
    record->dwRBitMask = format.redMask;
    record->dwGBitMask = format.greenMask;
    record->dwBBitMask = format.blueMask;
}

}  // namespace platform::display

namespace platform {

void UsePixelFormat555(bool use555) { State().is555 = use555; }
void LoseAllSurfaces()
{
    for (IDirectDrawSurface4* surface : State().surfaces) SurfaceAccess::MarkLost(*surface);
}
void SetVideoMemoryFull(bool full) { State().videoMemoryFull = full; }
void SetForeignDisplayMode(bool foreign) { State().foreignMode = foreign; }
void ScriptVerticalBlankResults(const std::vector<HRESULT>& results)
{
    // Replaces any results still queued; WaitForVerticalBlank returns them one per call before it
    // waits on the presenter again.
    State().verticalBlankResults.assign(results.begin(), results.end());
}
void ScriptFlippingChainFaults(const std::vector<FlippingChainFault>& faults)
{
    State().chainFaults.assign(faults.begin(), faults.end());
}
bool DisplayIsFullScreen() { return State().fullScreen; }
long PicturesShown() { return State().picturesShown; }

}  // namespace platform

HRESULT DirectDrawEnumerateA(LPDDENUMCALLBACKA callback, LPVOID context)
{
    if (!callback) return DDERR_INVALIDPARAMS;
    // One device is reported, with a null GUID, and the callback's result is ignored.
    char description[] = "Primary Display Driver";
    char name[] = "display";
    callback(nullptr, description, name, context);
    return DD_OK;
}

HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** directDraw, IUnknown* outer)
{
    if (!directDraw || outer) return DDERR_INVALIDPARAMS;
    // Only the default device (null GUID), without aggregation, can be created.
    if (guid) return DDERR_INVALIDPARAMS;
    *directDraw = new IDirectDraw();
    return DD_OK;
}

HRESULT IDirectDraw::QueryInterface(REFIID id, void** object)
{
    if (!object) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    // Each successful query makes a new IDirectDraw4 rather than counting a reference on this
    // object.
    if (!(id == IID_IDirectDraw4)) return DDERR_NOINTERFACE;
    *object = new IDirectDraw4();
    return DD_OK;
}

IDirectDraw4::IDirectDraw4() = default;

IDirectDraw4::~IDirectDraw4()
{
    // Leaves full screen only if it is on, for whatever window SetCooperativeLevel last stored.
    if (State().fullScreen) {
        ActivePresenter().SetFullScreen(window, false);
        State().fullScreen = false;
    }
}

HRESULT IDirectDraw4::SetCooperativeLevel(HWND newWindow, DWORD flags)
{
    // Only two flag sets pass: exactly exclusive plus full screen, which needs a window, or
    // exactly normal; DDSCL_EXCLUSIVE alone fails.
    const bool wantsExclusive = flags == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (!wantsExclusive && flags != DDSCL_NORMAL) return DDERR_INVALIDPARAMS;
    if (wantsExclusive && !newWindow) return DDERR_INVALIDPARAMS;
    // A null window at normal level keeps the earlier window, so the presenter is told about that
    // one.
    if (newWindow) window = newWindow;
    exclusive = wantsExclusive;
    ActivePresenter().SetFullScreen(window, exclusive);
    State().fullScreen = exclusive;
    return DD_OK;
}

HRESULT IDirectDraw4::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate, DWORD flags)
{
    // Refresh rate and flags are ignored; the mode is only checked, never changed.
    if (width != ScreenWidth || height != ScreenHeight || bitsPerPixel != ScreenBits) return DDERR_INVALIDMODE;
    return DD_OK;
}

HRESULT IDirectDraw4::GetDisplayMode(DDSURFACEDESC2* desc)
{
    if (!desc) return DDERR_INVALIDPARAMS;
    std::memset(desc, 0, sizeof(*desc));
    desc->dwSize = sizeof(*desc);
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    DDPIXELFORMAT& format = desc->ddpfPixelFormat;
    format.dwSize = sizeof(format);
    format.dwFlags = DDPF_RGB;
    // Foreign mode reports a 1024x768 32-bit 8-8-8 desktop in place of the 16-bit mode.
    if (State().foreignMode) {
        desc->dwWidth = 1024;
        desc->dwHeight = 768;
        desc->lPitch = 1024 * 4;
        format.dwRGBBitCount = 32;
        format.dwRBitMask = 0xFF0000;
        format.dwGBitMask = 0x00FF00;
        format.dwBBitMask = 0x0000FF;
        return DD_OK;
    }
    desc->dwWidth = ScreenWidth;
    desc->dwHeight = ScreenHeight;
    // Two bytes a pixel: 640 * 2 = 1280 bytes a row.
    desc->lPitch = ScreenWidth * 2;
    DescribePixelFormat(&format, PixelFormatOf(State().is555));
    return DD_OK;
}

HRESULT IDirectDraw4::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface4** surface, IUnknown* outer)
{
    if (!desc || !surface || outer || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    DWORD caps = desc->ddsCaps.dwCaps;
    // A primary gets the screen's size whatever the description says, plus at most one back
    // buffer.
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        IDirectDrawSurface4* backBuffer = nullptr;
        if (caps & DDSCAPS_FLIP) {
            // A flipping primary must be complex and count exactly one back buffer.
            const bool oneBackBuffer = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount == 1;
            if (!(caps & DDSCAPS_COMPLEX) || !oneBackBuffer) return DDERR_INVALIDPARAMS;
            const std::optional<platform::FlippingChainFault> fault = NextChainFault();
            // Refused fails before anything is allocated; NoBackBuffer leaves the primary's
            // backBuffer null.
            if (fault == platform::FlippingChainFault::Refused) return DDERR_OUTOFVIDEOMEMORY;
            // The back buffer carries the 3D-device capability only when the primary asked for it.
            const DWORD backCaps =
                DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY | (caps & DDSCAPS_3DDEVICE);
            if (fault != platform::FlippingChainFault::NoBackBuffer)
                backBuffer = new IDirectDrawSurface4(this, ScreenWidth, ScreenHeight, backCaps, nullptr, 0);
        }
        primary = new IDirectDrawSurface4(this, ScreenWidth, ScreenHeight, caps | DDSCAPS_VIDEOMEMORY, nullptr, 0);
        primary->backBuffer = backBuffer;
        *surface = primary;
        return DD_OK;
    }
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    const DWORD width = desc->dwWidth, height = desc->dwHeight;
    // Sides run from 1 to 16384; a negative int passed in arrives as a huge DWORD and fails here.
    if (width < 1 || height < 1 || width > LargestSurfaceSide || height > LargestSurfaceSide)
        return DDERR_INVALIDPARAMS;
    WORD* clientMemory = nullptr;
    LONG clientPitch = 0;
    if (desc->dwFlags & DDSD_LPSURFACE) {
        clientMemory = static_cast<WORD*>(desc->lpSurface);
        clientPitch = desc->lPitch;
        // The pitch must hold width 16-bit pixels and be even, e.g. width 100 needs at least 200
        // bytes; client memory always counts as system memory.
        const bool pitchFits = clientPitch >= static_cast<LONG>(width * sizeof(WORD)) && clientPitch % 2 == 0;
        if (!clientMemory || !(desc->dwFlags & DDSD_PITCH) || !pitchFits) return DDERR_INVALIDPARAMS;
        caps = (caps & ~DDSCAPS_VIDEOMEMORY) | DDSCAPS_SYSTEMMEMORY;
    } else if (caps & DDSCAPS_VIDEOMEMORY) {
        // An explicit video-memory request fails while video memory is full; a surface that names
        // neither kind goes to system memory then, else to video memory.
        if (State().videoMemoryFull) return DDERR_OUTOFVIDEOMEMORY;
    } else if (!(caps & DDSCAPS_SYSTEMMEMORY)) {
        caps |= State().videoMemoryFull ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY;
    }
    *surface = new IDirectDrawSurface4(this, static_cast<int>(width), static_cast<int>(height), caps, clientMemory,
                                       clientPitch);
    return DD_OK;
}

HRESULT IDirectDraw4::CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer)
{
    if (!clipper || outer) return DDERR_INVALIDPARAMS;
    *clipper = new IDirectDrawClipper();
    return DD_OK;
}

HRESULT IDirectDraw4::WaitForVerticalBlank(DWORD flags, HANDLE event)
{
    auto& scripted = State().verticalBlankResults;
    // A scripted result is returned without waiting on the presenter.
    if (!scripted.empty()) {
        const HRESULT result = scripted.front();
        scripted.pop_front();
        return result;
    }
    ActivePresenter().WaitVerticalBlank();
    return DD_OK;
}

HRESULT IDirectDraw4::GetMonitorFrequency(DWORD* frequency)
{
    if (!frequency) return DDERR_INVALIDPARAMS;
    *frequency = static_cast<DWORD>(ActivePresenter().RefreshRate());
    return DD_OK;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD flags, HWND newWindow)
{
    window = newWindow;
    return DD_OK;
}

HRESULT DirectDrawObject::QueryInterface(REFIID id, void** object)
{
    // The base supports no interface, and it clears the out pointer when one is given.
    if (object) *object = nullptr;
    return DDERR_NOINTERFACE;
}

ULONG DirectDrawObject::AddRef() { return ++references; }

ULONG DirectDrawObject::Release()
{
    // The count is kept in a local before delete, because the object's memory is gone afterwards.
    const ULONG left = --references;
    if (left == 0) delete this;
    return left;
}

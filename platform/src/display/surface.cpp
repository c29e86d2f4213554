/*
 * Emulates a 16-bit DirectDraw surface over ordinary memory. Each surface holds its own pixel rows
 * or the program's, lists itself in the shared display State, and tracks a lost flag, a lock flag,
 * one device context, an optional source colour key, a clipper and a back buffer. Lock, GetDC,
 * BltFast, Blt and Flip check that the surface and any source are not lost and that rectangles lie
 * on the surface, draw through PixelView views and set changedSinceShown. A primary surface is
 * shown through the active presenter after Blt and Flip, and Present reads and clears that flag.
 */
#include <algorithm>
#include <cstring>
#include <utility>

#include "blit_ops.h"
#include "gdi_objects.h"
#include "platform/ddraw.h"
#include "presenter.h"

using namespace platform::display;
using platform::Rect;

namespace {

// Both ends of the colour key are narrowed to 16 bits, one pixel here; this is the range handed to
// the copy and scale routines for keyed blits.
KeyRange RangeOf(const DDCOLORKEY& key)
{
    return KeyRange{static_cast<WORD>(key.dwColorSpaceLowValue), static_cast<WORD>(key.dwColorSpaceHighValue)};
}

// The given rectangle, or the whole surface for none.
Rect RectOr(const RECT* given, int width, int height)
{
    return given ? Rect::From(*given) : Rect::OfSize(width, height);
}

}  // namespace

namespace platform::display {

// Every drawing routine reads the surface through this view, so pixels and pitch decide the layout
// whether the memory is the surface's own or the program's.
PixelView SurfaceAccess::View(const IDirectDrawSurface4& surface)
{
    return PixelView{surface.pixels, surface.pitch, surface.width, surface.height, surface.is555};
}

// After this, CheckUsable fails every drawing call with DDERR_SURFACELOST until Restore clears the
// flag.
void SurfaceAccess::MarkLost(IDirectDrawSurface4& surface) { surface.lost = true; }

}  // namespace platform::display

// The pixel format is fixed at creation from the shared state. The owner is referenced for the
// surface's whole life and released last in the destructor, after its primary pointer is cleared.
IDirectDrawSurface4::IDirectDrawSurface4(IDirectDraw4* owner, int width, int height, DWORD caps, WORD* clientMemory,
                                         LONG clientPitch)
    : owner(owner), width(width), height(height), caps(caps), is555(State().is555)
{
    owner->AddRef();
    if (clientMemory) {
        // Program memory is used as given, with its own pitch; memory stays empty, which is how
        // Restore tells the two apart.
        pixels = clientMemory;
        pitch = clientPitch;
    } else {
        // Rows start on 8-byte boundaries, as display memory rows did.
        pitch = static_cast<LONG>((width * sizeof(WORD) + 7) & ~size_t{7});
        // Example: width 321 gives 642 bytes, rounded up to a pitch of 648, so each row holds 324
        // WORDs and the padding starts zeroed.
        memory.assign(static_cast<size_t>(pitch / sizeof(WORD)) * height, 0);
        pixels = memory.data();
    }
    State().surfaces.push_back(this);
}

IDirectDrawSurface4::~IDirectDrawSurface4()
{
    auto& all = State().surfaces;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (dc) DestroySurfaceDC(dc);
    delete backBuffer;
    if (clipper) clipper->Release();
    if (owner->primary == this) owner->primary = nullptr;
    owner->Release();
}

WORD* IDirectDrawSurface4::Row(int y) const { return SurfaceAccess::View(*this).Row(y); }

HRESULT IDirectDrawSurface4::CheckUsable() const { return lost ? DDERR_SURFACELOST : DD_OK; }

void IDirectDrawSurface4::Present()
{
    // A clipper bound to a window sends the picture there; otherwise it goes to the owner's
    // window.
    const HWND window = clipper && clipper->Window() ? clipper->Window() : owner->window;
    // The flag is read and cleared in one step, so a second Present with no drawing in between
    // reports no change and is not counted in picturesShown.
    const bool changed = std::exchange(changedSinceShown, false);
    if (changed) ++State().picturesShown;
    ActivePresenter().Show(SurfaceAccess::View(*this), window, changed);
}

HRESULT IDirectDrawSurface4::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event)
{
    if (!desc) return DDERR_INVALIDPARAMS;
    if (HRESULT r = CheckUsable(); r != DD_OK) return r;
    if (rect && !LiesOn(Rect::From(*rect), width, height)) return DDERR_INVALIDRECT;
    GetSurfaceDesc(desc);
    // Points at the rectangle's top-left pixel while lPitch stays the whole surface's, so the
    // caller steps rows by the full pitch.
    if (rect) desc->lpSurface = Row(rect->top) + rect->left;
    locked = true;
    // Marked changed at lock time, since the caller may write anything through the pointer.
    changedSinceShown = true;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::Unlock(RECT* rect)
{
    if (!locked) return DDERR_NOTLOCKED;
    locked = false;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::GetDC(HDC* result)
{
    if (!result) return DDERR_INVALIDPARAMS;
    if (HRESULT r = CheckUsable(); r != DD_OK) return r;
    // Only one DC exists at a time; ReleaseDC accepts only this same handle.
    if (dc) return DDERR_DCALREADYCREATED;
    dc = CreateSurfaceDC(SurfaceAccess::View(*this));
    *result = dc;
    changedSinceShown = true;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::ReleaseDC(HDC given)
{
    if (!dc || given != dc) return DDERR_NODC;
    DestroySurfaceDC(dc);
    dc = nullptr;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::SetColorKey(DWORD flags, DDCOLORKEY* key)
{
    // Only source keys are kept; a null key with that flag turns keying off.
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    hasColorKey = key != nullptr;
    if (key) colorKey = *key;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::BltFast(DWORD x, DWORD y, IDirectDrawSurface4* source, RECT* srcRect, DWORD flags)
{
    if (!source) return DDERR_INVALIDPARAMS;
    if (HRESULT r = CheckUsable(); r != DD_OK) return r;
    if (HRESULT r = source->CheckUsable(); r != DD_OK) return r;
    const Rect from = RectOr(srcRect, source->width, source->height);
    if (!LiesOn(from, source->width, source->height)) return DDERR_INVALIDRECT;
    // Checked before the corner becomes signed, so that a huge one cannot wrap round onto the surface.
    if (x > static_cast<DWORD>(width) || y > static_cast<DWORD>(height)) return DDERR_INVALIDRECT;
    // Example: on a 640-wide surface, x = 600 with a 64-wide source rectangle gives 600..664,
    // which LiesOn rejects.
    const Rect to = Rect::At(static_cast<int>(x), static_cast<int>(y), from.Width(), from.Height());
    if (!LiesOn(to, width, height)) return DDERR_INVALIDRECT;
    KeyRange key{};
    const bool keyed = flags & DDBLTFAST_SRCCOLORKEY;
    if (keyed) {
        if (!source->hasColorKey) return DDERR_NOCOLORKEY;
        key = RangeOf(source->colorKey);
    }
    CopyPixels(SurfaceAccess::View(*this), to.left, to.top, SurfaceAccess::View(*source), from, keyed ? &key : nullptr);
    changedSinceShown = true;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::Blt(RECT* destRect, IDirectDrawSurface4* source, RECT* srcRect, DWORD flags, DDBLTFX* fx)
{
    if (HRESULT r = CheckUsable(); r != DD_OK) return r;
    const Rect to = RectOr(destRect, width, height);
    if (!LiesOn(to, width, height)) return DDERR_INVALIDRECT;
    // A colour fill needs no source; the low 16 bits of the fill value make one pixel, and this
    // path returns before any presenting.
    if (flags & DDBLT_COLORFILL) {
        if (!fx) return DDERR_INVALIDPARAMS;
        FillPixels(SurfaceAccess::View(*this), to, static_cast<WORD>(fx->dwFillColor));
        changedSinceShown = true;
        return DD_OK;
    }
    if (!source) return DDERR_INVALIDPARAMS;
    if (HRESULT r = source->CheckUsable(); r != DD_OK) return r;
    const Rect from = RectOr(srcRect, source->width, source->height);
    if (!LiesOn(from, source->width, source->height)) return DDERR_INVALIDRECT;
    KeyRange key{};
    const bool keyed = flags & DDBLT_KEYSRC;
    if (keyed) {
        if (!source->hasColorKey) return DDERR_NOCOLORKEY;
        key = RangeOf(source->colorKey);
    }
    const PixelView dest = SurfaceAccess::View(*this);
    const PixelView src = SurfaceAccess::View(*source);
    // A source rectangle of a different size is scaled into the destination; equal sizes are
    // copied pixel for pixel.
    const bool sameSize = to.Width() == from.Width() && to.Height() == from.Height();
    const bool presents = caps & DDSCAPS_PRIMARYSURFACE;
    // The |= keeps any change made by other calls since the last showing, since CopyChangedRows
    // reports only this copy.
    if (presents && sameSize && !keyed && source != this) {
        // The windowed present: the same picture again changes nothing on the screen.
        changedSinceShown |= CopyChangedRows(dest, to.left, to.top, src, from);
    } else {
        if (sameSize)
            CopyPixels(dest, to.left, to.top, src, from, keyed ? &key : nullptr);
        else
            ScalePixels(dest, to, src, from, keyed ? &key : nullptr);
        changedSinceShown = true;
    }
    if (presents) Present();
    return DD_OK;
}

HRESULT IDirectDrawSurface4::Flip(IDirectDrawSurface4* target, DWORD flags)
{
    // Flip copies the back buffer onto the primary surface instead of swapping memory, so pointers
    // handed out by Lock stay with the same surface.
    if (!(caps & DDSCAPS_PRIMARYSURFACE) || !backBuffer) return DDERR_NOTFLIPPABLE;
    if (target && target != backBuffer) return DDERR_INVALIDPARAMS;
    if (HRESULT r = CheckUsable(); r != DD_OK) return r;
    if (HRESULT r = backBuffer->CheckUsable(); r != DD_OK) return r;
    // Only rows that differ count as change, so flipping an unchanged back buffer shows nothing
    // new.
    changedSinceShown |= CopyChangedRows(SurfaceAccess::View(*this), 0, 0, SurfaceAccess::View(*backBuffer),
                                         Rect::OfSize(width, height));
    Present();
    return DD_OK;
}

HRESULT IDirectDrawSurface4::GetAttachedSurface(DDSCAPS2* wanted, IDirectDrawSurface4** attached)
{
    if (!wanted || !attached) return DDERR_INVALIDPARAMS;
    if (!(wanted->dwCaps & DDSCAPS_BACKBUFFER) || !backBuffer) return DDERR_NOTFOUND;
    *attached = backBuffer;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::GetPixelFormat(DDPIXELFORMAT* format)
{
    if (!format) return DDERR_INVALIDPARAMS;
    DescribePixelFormat(format, PixelFormatOf(is555));
    return DD_OK;
}

HRESULT IDirectDrawSurface4::GetSurfaceDesc(DDSURFACEDESC2* desc)
{
    if (!desc) return DDERR_INVALIDPARAMS;
    // Zeroed first, so every field not set here reads 0 in the caller's structure.
    std::memset(desc, 0, sizeof(*desc));
    desc->dwSize = sizeof(*desc);
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(width);
    desc->dwHeight = static_cast<DWORD>(height);
    desc->lPitch = pitch;
    desc->lpSurface = pixels;
    desc->ddsCaps.dwCaps = caps;
    if (backBuffer) {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc->dwBackBufferCount = 1;
    }
    DescribePixelFormat(&desc->ddpfPixelFormat, PixelFormatOf(is555));
    return DD_OK;
}

HRESULT IDirectDrawSurface4::IsLost() { return CheckUsable(); }

HRESULT IDirectDrawSurface4::Restore()
{
    // What a lost surface held is gone; the owner draws it again. Memory of the program's own stays as it is.
    if (lost && memory.size()) std::fill(memory.begin(), memory.end(), WORD{0});
    // Cleared even when not lost; the surface is marked changed so the next present counts as new,
    // and the back buffer is restored with it.
    lost = false;
    changedSinceShown = true;
    if (backBuffer) backBuffer->Restore();
    return DD_OK;
}

HRESULT IDirectDrawSurface4::SetClipper(IDirectDrawClipper* given)
{
    // The new clipper is referenced before the old one is released, so setting the same clipper
    // again does not free it.
    if (given) given->AddRef();
    if (clipper) clipper->Release();
    clipper = given;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::SetPalette(IDirectDrawPalette* palette) { return DD_OK; }

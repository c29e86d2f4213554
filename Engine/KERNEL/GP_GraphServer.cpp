/*
 * Loads each picture named in the name server's picture group into a display surface, keeping one
 * slot per picture index, and rebuilds those surfaces when the display loses them. LoadSurface
 * finds the slot through SlotOf and returns a surface already there. Otherwise it reads the file
 * through OpenResource and ReadPicture, blits it in with CopyPicture, may cut it with a run-length
 * mask in ApplyMask, and stores the result. Only one file is in work at a time, because each open
 * closes the one before. A caller sets pendingColorKey before LoadSurface to give the slot a
 * colour key, which also registers RestoreSurface to rebuild the surface later.
 */
#include "GP_GraphServer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "GP_Display.h"
#include "GP_Exception.h"
#include "GP_IOManager.h"
#include "GP_Log.h"
#include "GP_NameServer.h"
#include "GP_Picture.h"
#include "GP_ServerSet.h"
#include "platform/wingdi.h"

// RestoreSurface calls this when the display mode is invalid; when it is null or returns false,
// the display's surfacesLost flag is set instead.
GP_ModeLostHandler GP_OnDisplayModeLost = nullptr;

namespace {

constexpr const char* GraphServerModule = "GP_GraphServer";
// A mask ID equal to this means the surface takes no mask.
constexpr std::uint32_t NoMask = 0xFFFFFFFF;
// The stencil value for kept pixels, and also the stencil's colour key, so these pixels leave the
// surface untouched.
constexpr std::uint16_t MaskKept = 0xFFFF;
constexpr size_t MaskChunk = 65536;

[[noreturn]] void ThrowNotOpen(int line)
{
    throw CGP_FatalExeption(GraphServerModule, line, FormatNew("Попытка чтения из неоткрытого для чтения файла"),
                            nullptr, 1);
}

[[noreturn]] void ThrowFormat(int line, const char* name)
{
    throw CGP_FatalExeption(GraphServerModule, line, FormatNew("Ошибочный формат файла %s", name ? name : ""), nullptr,
                            1);
}

// Reads sizeof(T) raw bytes into value; false on a short read or an error.
template <typename T>
bool ReadValue(std::FILE* file, T& value)
{
    return std::fread(&value, sizeof(T), 1, file) == 1;
}

}  // namespace

// Slots are sized from the name server at this point; with no name server there are none, and
// every SlotOf throws until Reset.
CGP_GraphServer::CGP_GraphServer(CGP_ServerSet* servers) : servers(servers) { AllocateSlots(); }

CGP_GraphServer::~CGP_GraphServer()
{
    // Closes a file left open by a load that threw before its own close.
    CloseResource();
    slots.clear();
}

void CGP_GraphServer::AllocateSlots()
{
    const CGP_NameServer* names = servers && servers->io ? servers->io->names : nullptr;
    // There is one slot per picture name, so a count of 3 gives slots 0 to 2; a negative count
    // gives an empty table.
    slotCount = names ? static_cast<std::int32_t>(names->GetCount(PictureKind)) : 0;
    slots = std::vector<GP_GraphSlot>(static_cast<std::size_t>(std::max(slotCount, 0)));
}

void CGP_GraphServer::FreeSlot(GP_GraphSlot& slot)
{
    slot.colorKey.reset();
    slot.surface.reset();
}

// Looks the name up by the index and group packed into the ID; null without a name server.
const char* CGP_GraphServer::NameOf(std::uint32_t id) const
{
    const CGP_NameServer* names = servers && servers->io ? servers->io->names : nullptr;
    return names ? names->GetName(GP_IndexOf(id), GP_GroupOf(id)) : nullptr;
}

// Throws the not-open fatal exception when the ID is outside the picture group or its index is
// outside the slot table, so callers never get a slot out of range.
GP_GraphSlot& CGP_GraphServer::SlotOf(std::uint32_t id)
{
    const CGP_NameServer* names = servers && servers->io ? servers->io->names : nullptr;
    const GP_NameGroup* group = names ? names->GetGroup(GP_GroupOf(id)) : nullptr;
    const std::int32_t index = names ? names->GetIndex(id) : -1;
    if (!group || group->resourceKind != PictureKind || index < 0 || index >= slotCount) ThrowNotOpen(__LINE__);
    return slots[index];
}

std::FILE* CGP_GraphServer::OpenResource(std::uint32_t id)
{
    // Only one file is held, so any earlier one is closed first.
    CloseResource();
    CGP_IOManager* io = servers ? servers->io : nullptr;
    std::FILE* file = io ? io->OpenRead(id) : nullptr;
    if (!file) ThrowNotOpen(__LINE__);
    // Kept so that CloseResource, the next open or the destructor can close it when an exception
    // skips the close.
    fileInWork = file;
    return file;
}

void CGP_GraphServer::CloseResource()
{
    // When the IO manager's packShared is set, the handle is only forgotten here, not closed.
    if (fileInWork && !(servers && servers->io && servers->io->packShared)) std::fclose(fileInWork);
    fileInWork = nullptr;
}

std::unique_ptr<CGP_Picture> CGP_GraphServer::ReadPicture(std::uint32_t id)
{
    std::FILE* file = OpenResource(id);
    const char* name = NameOf(id);
    // The picture type comes from the text after the last dot, so "ship.bmp" gives "bmp"; a name
    // with no dot, or one ending in a dot, throws a format error.
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    extension = dot ? dot + 1 : "";
    if (!name || extension.empty()) ThrowFormat(__LINE__, name);
    auto picture = std::make_unique<CGP_Picture>();
    if (!picture->Load(file, GP_PictureType(extension.c_str()))) ThrowFormat(__LINE__, name);
    CloseResource();
    return picture;
}

void CGP_GraphServer::CopyPicture(CGP_Picture& picture, CGP_Surface* surface)
{
    // Without the surface's device context nothing is copied and no error is raised.
    if (surface->GetDC() != GP_SurfaceOk) return;
    HBITMAP bitmap = picture.CreateBitmap();
    HDC memory = CreateCompatibleDC(surface->dc);
    // A failed selection gives null, which skips the blit.
    HGDIOBJ previous = bitmap ? SelectObject(memory, bitmap) : nullptr;
    if (previous) BitBlt(surface->dc, 0, 0, picture.GetWidth(), picture.GetHeight(), memory, 0, 0, SRCCOPY);
    // Puts the memory context's previous object back so the picture's bitmap is deselected before
    // DeleteObject frees it.
    if (previous && previous != bitmap) SelectObject(memory, previous);
    DeleteDC(memory);
    if (bitmap) DeleteObject(bitmap);
    surface->ReleaseDC();
}

CGP_Surface* CGP_GraphServer::LoadSurface(std::uint32_t id, std::uint32_t maskId, std::uint8_t systemMemory,
                                          std::uint8_t* alreadyLoaded)
{
    GP_GraphSlot& slot = SlotOf(id);
    // A filled slot is returned as it is; maskId, systemMemory and pendingColorKey are then
    // ignored.
    if (slot.surface) {
        if (alreadyLoaded) *alreadyLoaded = 1;
        return slot.surface.get();
    }
    if (alreadyLoaded) *alreadyLoaded = 0;
    std::unique_ptr<CGP_Picture> picture = ReadPicture(id);

    auto surface = std::make_unique<CGP_Surface>();
    // A true systemMemory asks for system memory only; otherwise video memory is allowed with
    // system memory as the fallback, which is only logged below.
    const std::uint16_t kind = systemMemory ? GP_SurfaceSystem : GP_SurfaceVideoOrSystem;
    if (surface->Create(GP_DisplayPtr, kind, picture->GetWidth(), picture->GetHeight()) != GP_SurfaceOk)
        throw CGP_FatalExeption(GraphServerModule, __LINE__, FormatNew("Невозможно создать поверхность %s", NameOf(id)),
                                nullptr, 1);
    // The low byte of kind tells where the surface ended up.
    if (!systemMemory && (surface->kind & 0xFF) == GP_SurfaceSystem) {
        std::unique_ptr<char[]> note(FormatNew("Surface %s loaded in system memory \n", NameOf(id)));
        GP_LogWrite(note.get());
    }
    CopyPicture(*picture, surface.get());
    picture.reset();
    if (maskId != NoMask) ApplyMask(surface.get(), maskId);

    slot.id = id;
    slot.maskId = maskId;
    slot.surface = std::move(surface);
    slot.systemMemory = systemMemory;
    // The slot takes its own copy of the caller's record, so the caller may clear pendingColorKey
    // right after the call; a record the slot already has is kept.
    if (!pendingColorKey)
        slot.colorKey.reset();
    else if (!slot.colorKey)
        slot.colorKey = std::make_unique<GP_ColorKeyRecord>(*pendingColorKey);
    slot.server = this;
    // Only slots with a colour key get the restore handler, which receives the slot's address;
    // RemoveSlot keeps that address current.
    if (slot.colorKey) slot.surface->SetRestoreHandler(&CGP_GraphServer::RestoreSurface, &slot, false);
    return slot.surface.get();
}

void CGP_GraphServer::FreeSurfaces(bool all)
{
    // With all false, only surfaces not asked for in system memory are freed, and the rest stay
    // loaded.
    for (int i = 0; i < slotCount; ++i)
        if (slots[i].surface && (all || !slots[i].systemMemory)) FreeSlot(slots[i]);
}

void CGP_GraphServer::Reset()
{
    FreeSurfaces(true);
    // Drops every slot and rebuilds the table from the current picture count.
    AllocateSlots();
}

void CGP_GraphServer::RemoveSlot(int index)
{
    if (index < 0 || index >= slotCount) return;
    // Erasing destroys this slot's surface and moves every later slot down one place.
    slots.erase(slots.begin() + index);
    --slotCount;
    PointHandlersAtSlots(index);
}

// Restore handlers hold their slot's address; slots that moved tell their surfaces where they are now.
void CGP_GraphServer::PointHandlersAtSlots(int from)
{
    for (int i = from; i < slotCount; ++i)
        if (slots[i].surface && slots[i].colorKey)
            slots[i].surface->SetRestoreHandler(&CGP_GraphServer::RestoreSurface, &slots[i], false);
}

void CGP_GraphServer::RestoreSurface(CGP_Surface* surface, void* data)
{
    auto* slot = static_cast<GP_GraphSlot*>(data);
    // Slots asked for in system memory, and slots never filled by LoadSurface, are left as they
    // are.
    if (!slot || slot->systemMemory || !slot->server) return;
    CGP_Display* display = surface->display;
    // While the display mode is invalid nothing is rebuilt: either the handler deals with it, or
    // the display's surfacesLost flag is set.
    if (display && !display->IsModeValid()) {
        if (!(GP_OnDisplayModeLost && GP_OnDisplayModeLost())) display->surfacesLost = 1;
        return;
    }
    CGP_GraphServer& server = *slot->server;
    // Rebuilds the surface the way LoadSurface built it: the picture first, then the mask, then
    // the slot's colour key.
    std::unique_ptr<CGP_Picture> picture = server.ReadPicture(slot->id);
    CopyPicture(*picture, surface);
    picture.reset();
    if (slot->maskId != NoMask) server.ApplyMask(surface, slot->maskId);
    if (slot->colorKey) {
        surface->useColorKey = slot->colorKey->useColorKey;
        surface->SetSourceColorKey(slot->colorKey->colorKey);
    }
}

void CGP_GraphServer::ApplyMask(CGP_Surface* surface, std::uint32_t maskId)
{
    // A mask file holds a 32-bit run count, two 16-bit fields not used here, and then that many
    // one-byte runs.
    std::FILE* file = OpenResource(maskId);
    std::uint32_t count = 0;
    std::uint16_t unused1 = 0, unused2 = 0;
    if (!ReadValue(file, count) || !ReadValue(file, unused1) || !ReadValue(file, unused2))
        ThrowFormat(__LINE__, NameOf(maskId));
    // Read as far as the file goes, so that a count from a damaged header cannot ask for more memory than exists.
    std::vector<std::uint8_t> runs;
    while (runs.size() < count) {
        // A count of 150000 is read as 65536, 65536 and 18928 bytes.
        const size_t part = std::min<size_t>(MaskChunk, count - runs.size());
        const size_t had = runs.size();
        runs.resize(had + part);
        if (std::fread(runs.data() + had, 1, part, file) != part) ThrowFormat(__LINE__, NameOf(maskId));
    }
    CloseResource();

    CGP_Surface stencil;
    // If the stencil cannot be created or locked, the surface keeps its whole picture.
    if (stencil.Create(surface->display, GP_SurfaceVideoOrSystem, surface->width, surface->height) != GP_SurfaceOk)
        return;
    // Pixels that no run reaches stay 0 and are masked out.
    stencil.Clear(0);
    if (stencil.Lock() != GP_SurfaceOk) return;
    const size_t total = static_cast<size_t>(surface->width) * surface->height;
    size_t at = 0;
    for (std::uint8_t run : runs) {
        // With bit 7 set, a run keeps the picture's pixels; with it clear, the stencil holds 0
        // there. The low seven bits give the length, so 0x85 keeps 5 pixels and 0x03 writes 3 zero
        // pixels.
        const std::uint16_t value = (run & 0x80) ? MaskKept : 0;
        // Runs go on across row ends and stop at the last pixel.
        for (int n = run & 0x7F; n > 0 && at < total; --n, ++at)
            stencil.PixelRow(static_cast<int>(at / surface->width))[at % surface->width] = value;
    }
    stencil.Unlock();
    // Because MaskKept is the colour key, only the stencil's zero pixels are copied in the blit to
    // the surface, which turns the masked-out pixels to 0.
    stencil.SetSourceColorKey(MaskKept);
    stencil.useColorKey = 1;
    stencil.BltFast(surface, 0, 0, 0, 0, surface->width, surface->height);
}

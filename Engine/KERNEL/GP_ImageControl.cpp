/*
 * Shows a 32-bit integer game variable as a row of digit images cut from one picture strip, drawn
 * over the control's ordinary picture. Bind finds the variable, and CreateFrames loads the strip
 * through the graph server and splits it into ten frames, one per digit. Draw then lays the digits
 * out with PlaceDigits on every call.
 */
#include "GP_ImageControl.h"

#include <algorithm>

#include "GP_FormKinds.h"
#include "GP_GraphServer.h"
#include "GP_ServerSet.h"

namespace {

// Counts the decimal digits of a non-negative value: 0 and 7 give 1, 42 gives 2, and negatives
// give 1.
int DecimalDigits(std::int64_t value)
{
    int digits = 1;
    for (; value >= 10; value /= 10) ++digits;
    return digits;
}

}  // namespace

CGP_ImageControl::CGP_ImageControl(CGP_Object* parent, CGP_MouseCursor* mouseCursor) : CGP_Control(parent, mouseCursor)
{
    // An unset strip ID means CreateFrames loads no digit frames.
    GP_ImageControlBlock* fields = GrowBlock<GP_ImageControlBlock>(GP_KindNumericDisplay);
    fields->digitStripID = GP_NoID;
    fields->valueVariable = GP_NoID;
    fields->digitLoadOption = GP_NoID;
}

void CGP_ImageControl::Write(CGP_ServerSet* servers) { WriteBlock(servers, sizeof(GP_ImageControlBlock)); }

void CGP_ImageControl::Bind(CGP_ActionLookup* actionTable)
{
    CGP_Control::Bind(actionTable);
    // Resolves the variable ID to the address of its 32-bit value; Draw shows no digits while it
    // is null.
    value = static_cast<std::int32_t*>(Variable(Digits()->valueVariable));
}

CGP_Surface* CGP_ImageControl::LoadStrip(CGP_ServerSet* servers)
{
    digitColorKeyRecord = std::make_unique<GP_ColorKeyRecord>(
        GP_ColorKeyRecord{static_cast<std::uint8_t>(*GetUseColorKey()), *GetColorKey()});
    // The record is set only around LoadSurface, so the strip's slot copies it for restoring; it
    // is cleared at once so later loads take no key.
    servers->graphics->pendingColorKey = digitColorKeyRecord.get();
    // The digit load option serves as the strip's mask ID.
    CGP_Surface* strip = servers->graphics->LoadSurface(*GetDigitStripID(), *GetDigitLoadOption(), 0, nullptr);
    servers->graphics->pendingColorKey = nullptr;
    // When the digit colour key is used, it replaces on the surface the key that the slot keeps
    // for restoring.
    if (static_cast<std::uint8_t>(*GetDigitsUseColorKey())) {
        strip->useColorKey = 1;
        strip->SetSourceColorKey(*GetDigitColorKey());
    }
    return strip;
}

void CGP_ImageControl::CreateDigitFrames(CGP_ServerSet* servers)
{
    CGP_Surface* strip = LoadStrip(servers);
    digitFrames = std::make_unique<CGP_SurfaceFrames>();
    // Cuts ten digit-sized frames side by side from the strip's top-left corner, so frame n draws
    // digit n.
    digitFrames->AddGrid(strip, 0, 0, *GetDigitWidth(), *GetDigitHeight(), 10, 1);
}

void CGP_ImageControl::CreateFrames(CGP_ServerSet* servers)
{
    CGP_Element::CreateFrames(servers);
    if (*GetDigitStripID() != GP_NoID) CreateDigitFrames(servers);
}

void CGP_ImageControl::ReloadImages(CGP_ServerSet* servers)
{
    CGP_Element::ReloadImages(servers);
    if (!digitFrames) return;
    CGP_Surface* strip = LoadStrip(servers);
    // A reload can give a new strip surface, so every frame is pointed at it.
    for (int i = 0; i < digitFrames->Count(); ++i) digitFrames->frames[i].surface = strip;
}

std::vector<CGP_ImageControl::PlacedDigit> CGP_ImageControl::PlaceDigits(std::int32_t shown) const
{
    const GP_ImageControlBlock& f = *Digits();
    const int places = std::clamp(f.places, 0, MaxPlaces);
    std::vector<PlacedDigit> placed;
    if (places == 0) return placed;
    std::int64_t divisor = 1;
    for (int i = 1; i < places; ++i) divisor *= 10;
    // Places are clamped to 0 to MaxPlaces and the value to 0 to 10^places-1, so with four places
    // 12345 shows as 9999 and -3 as 0.
    std::int64_t rest = std::clamp<std::int64_t>(shown, 0, divisor * 10 - 1);
    int x = 0;
    // The shift is one place short of a true right alignment, as the interface data expects.
    const int shift = places - DecimalDigits(rest) - 1;
    // With four places and the value 42, shift is 1, so without leading zeros the 4 and the 2 land
    // one and two digit widths in; with leading zeros, 0042 fills places 0 to 3.
    if (f.rightAlign && !f.leadingZeros && shift > 0) x += shift * f.digitWidth;
    bool started = false;
    for (int place = 0; place < places; ++place, divisor /= 10) {
        const int digit = static_cast<int>(rest / divisor);
        rest %= divisor;
        started = started || digit != 0;
        // Leading zeros are skipped unless wanted, but the last place always draws, so 0 shows as
        // a single 0.
        if (!f.leadingZeros && !started && place != places - 1) continue;
        placed.push_back({digit, x});
        x += f.digitWidth;
    }
    return placed;
}

void CGP_ImageControl::Draw()
{
    if (!visible) return;  // neither the picture nor the number
    // The control's own picture is drawn when it has frames, or when no digit strip was loaded.
    if (frames || !digitFrames) CGP_Element::Draw();
    CGP_Surface* back = BackBuffer();
    if (!value || !digitFrames || !back) return;
    const int x = static_cast<int>(GetAbsX()) + Digits()->digitOffsetX;
    const int y = static_cast<int>(GetAbsY()) + Digits()->digitOffsetY;
    for (const PlacedDigit& d : PlaceDigits(*value)) digitFrames->Draw(back, x + d.x, y, d.digit);
}

// A window's text: the shortcut letter marked by '&', shortcut matching among the children, and drawing the text
// with its underline, the arrow and cross symbols and the disabled look.
#include <algorithm>

#include "blit/BlitType.h"
#include "foundation/Messages.h"
#include "frames/FrameInterface.h"
#include "ui/DisabledLook.h"
#include "ui/Font.h"
#include "ui/JWindow.h"

namespace {

// Played when a typed letter matches only disabled children, so the user hears that the shortcut
// exists but cannot be used.
constexpr char kDisabledShortcutSound[] = "Player Error.wav";
constexpr std::uint16_t kAmpersand = '&';
// A character of code 1 directly after the marking '&' is removed as well, so the shortcut index
// points at the character that follows it.
constexpr std::uint16_t kShortcutEscape = 1;

// Only the ASCII letters a to z are changed; every other code comes back as it was.
int UpperCase(int character) { return character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character; }

void Dot(CFrameInterface* frame, int x, int y, const Color& color)
{
    frame->FillRect(platform::Rect::At(x, y, 1, 1), color);
}

}  // namespace

// Stored upper-cased and cut to 8 bits, so that OnChar can compare it with UpperCase of the typed
// character.
void CJWindow::SetShortcutLetter(int character) { m_shortcutLetter = static_cast<std::uint8_t>(UpperCase(character)); }

int CJWindow::FindShortcutLetter(int character)
{
    // An existing shortcut index wins and is returned without looking at the character.
    if (m_shortcutIndex != kNoShortcut) return m_shortcutIndex;
    // The upper-case form is searched first, then the lower-case one; for 'q', the text "Quit"
    // matches the 'Q' at index 0.
    int index = m_text.FindChar(static_cast<std::uint16_t>(UpperCase(character)));
    if (index < 0)
        index = m_text.FindChar(
            static_cast<std::uint16_t>(character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character));
    // The index must fit the 8-bit field and must not be 255, the no-shortcut value.
    if (index < 0 || index >= kNoShortcut) return -1;
    m_shortcutIndex = static_cast<std::uint8_t>(index);
    m_shortcutLength = 1;
    SetShortcutLetter(m_text.GetAt(index));
    return index;
}

bool CJWindow::ClearShortcut()
{
    m_shortcutIndex = kNoShortcut;
    m_shortcutLength = 0;
    m_shortcutLetter = 0;
    return false;
}

void CJWindow::SetText(const char* text) { ApplyText(CString(text)); }

void CJWindow::ApplyText(const CString& text)
{
    // The shortcut is cleared before decoding, and the hex escapes are decoded before the '&'
    // search, so the index counts characters of the decoded text.
    m_text = text;
    ClearShortcut();
    m_text.DecodeUnicodeHex();
    if (!m_ampersandMarksShortcut) return;
    const int index = m_text.FindChar(kAmpersand);
    if (index < 0 || index >= kNoShortcut) return;
    // For "&File" the text becomes "File", with index 0, length 1 and letter 'F'.
    m_text.Delete(index, 1);
    if (m_text.GetAt(index) == kShortcutEscape) m_text.Delete(index, 1);
    m_shortcutIndex = static_cast<std::uint8_t>(index);
    // A second '&' closes a span: "Save &as& copy" becomes "Save as copy" with index 5 and length
    // 2; the letter stays 0, so OnChar never matches such a span.
    const int end = m_text.FindChar(kAmpersand, index);
    if (end >= 0) {
        m_shortcutLength = static_cast<std::uint8_t>(std::min(end - index, 255));
        m_text.Delete(end, 1);
        return;
    }
    m_shortcutLength = 1;
    SetShortcutLetter(m_text.GetAt(index));
}

void CJWindow::SetTextInt(int value)
{
    CString text;
    text.Format("%d", value);
    ApplyText(text);
}

void CJWindow::SetTextFloat(float value)
{
    CString text;
    text.Format("%g", static_cast<double>(value));
    ApplyText(text);
}

bool CJWindow::OnChar(int character)
{
    // A window without children never takes a character here.
    if (!m_firstChild) return false;
    const int letter = UpperCase(character);
    bool disabledMatch = false;
    for (CJWindow* child = m_firstChild; child; child = child->m_nextSibling) {
        // Children with children are searched first, depth first, so a nested match wins over the
        // child's own letter.
        if (child->m_firstChild && child->OnChar(character)) return true;
        CJWindow* match = child->m_shortcutLetter && child->m_shortcutLetter == letter ? child : nullptr;
        // A match that is neither a tab stop nor marked as its own shortcut hands over to the next
        // tab stop, for example a label passing to the field after it.
        if (match && !match->m_tabStop && !match->m_shortcutToSelf) match = match->NextTabStop();
        if (match && match->m_enabled) {
            // The match is activated in every case, but it is brought forward as the active child
            // only while this window is shown.
            if (IsShown()) ActivateChild(match);
            match->Activate();
            return true;
        }
        disabledMatch = disabledMatch || match;
        // A modal child ends the search, so siblings behind it cannot be reached. The first child
        // is the front one.
        if (child->m_modal) break;
    }
    // A disabled match plays the sound and still reports the key as taken.
    if (!disabledMatch) return false;
    MessageDispatcher::Instance().Dispatch(CPlaySoundMessage(kDisabledShortcutSound));
    return true;
}

void CJWindow::DrawText(CFrameInterface* frame, int x, int y, int alignment)
{
    if (m_text.IsEmpty() || !m_font) return;
    // Only the direct parent's enabled flag is checked, not the ancestors above it.
    const bool normalLook = IsEnabledWithParent() && !IsGreyed();
    const DisabledLook look(!normalLook);
    // These exact texts are drawn as small arrows in the highlight colour: a stem at column x with
    // dots beside it, at y - 1 for '/' first and at y otherwise.
    if (m_text == "/\\" || m_text == "\\/") {
        const bool up = m_text.GetAt(0) == '/';
        frame->FillRect({x, y - 2, x + 1, y + 2}, m_highlightColor);
        Dot(frame, x - 1, up ? y - 1 : y, m_highlightColor);
        Dot(frame, x + 1, up ? y - 1 : y, m_highlightColor);
        return;
    }
    // This text is drawn as two crossing lines in the highlight colour.
    if (m_text == "><") {
        frame->DrawLine(x - 3, y - 2, x + 1, y + 2, m_highlightColor);
        frame->DrawLine(x + 1, y - 2, x - 3, y + 2, m_highlightColor);
        return;
    }
    // Centring moves x left by half the text width; a text 40 pixels wide starts at x - 20.
    if (alignment == kJustifyCentre) x -= m_font->MeasureWidth(m_text) / 2;
    if (alignment == kJustifyRight) x -= m_font->MeasureWidth(m_text);
    // The shortcut is underlined only with the normal look.
    if (normalLook && m_shortcutIndex != kNoShortcut) {
        const int before = m_font->MeasureWidth(m_text, m_shortcutIndex);
        const int span = m_font->MeasureWidth(m_text.Mid(m_shortcutIndex), m_shortcutLength);
        // The line sits one line height plus half the bevel width below y, and never lower than
        // GetHeight() - 1.
        const int lineY = std::min(y + m_font->GetLineHeight() + m_bevelWidth / 2, GetHeight() - 1);
        Color underline = m_highlightColor;
        const BlitType* mask = GetBlitTypeList().GetType(kBlitTransparentMask);
        // The alpha comes from the transparent-mask blit type's opacity and is 255 when that type
        // is absent; an opacity of 0.5 gives 127.
        const auto alpha = static_cast<int>((mask ? mask->GetOpacity() : 1.0f) * 255.0f);
        underline.SetRGBA(underline.R, underline.G, underline.B, alpha);
        // The underline covers the shortcut span, inset by one pixel at each end.
        frame->FillRect({x + before + 1, lineY, x + before + span - 1, lineY + 1}, underline);
    }
    // The text itself is always drawn left-justified from the adjusted x.
    m_font->DrawMultiLineText(frame, x, y, m_text, 0, kJustifyLeft, nullptr);
}

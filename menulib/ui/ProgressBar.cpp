/*
 * Shows how far a value lies through a range as a filled bar with an optional centred label.
 * SetRange and SetValue both recompute the filled fraction and, when a label format is set,
 * rebuild the label with FillLabelFormat from the value and the maximum. Draw fills the inner
 * rectangle by that fraction, then draws a sunken bevel, the label and the children.
 */
#include "ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "frames/FrameInterface.h"
#include "ui/EditBox.h"
#include "ui/Font.h"

using platform::Rect;

namespace {

CString FormatNumber(const char* form, double number)
{
    CString text;
    text.Format(form, number);
    return text;
}

}  // namespace

CString FillLabelFormat(const CString& format, float first, float second)
{
    // Only one kind of number field is filled: %g when the format contains %g anywhere, else %d;
    // fields of the other kind are copied as they stand.
    const bool general = format.Find("%g") >= 0;
    const char field = general ? 'g' : 'd';
    const float numbers[] = {first, second};
    int next = 0;
    CString out;
    const CString::CharacterView characters = format.Characters();
    const int length = characters.GetLength();
    int plain = 0;  // where the characters copied as they are begin
    for (int i = 0; i < length; ++i) {
        if (characters[i] != '%') continue;
        const std::uint16_t following = characters[i + 1];
        // Only the first two matching fields take numbers, first then second; a third one is
        // copied as it stands, and "%%" becomes one %.
        const bool number = following == field && next < 2;
        if (following != '%' && !number) continue;
        out.Append(characters.Mid(plain, i - plain));
        if (number) {
            const double value = numbers[next++];
            // A %d field is rounded, not cut: "%d of %d" with 2.6 and 10 gives "3 of 10".
            out.Append(general ? FormatNumber("%g", value) : FormatNumber("%.0f", std::round(value)));
        } else {
            out.Append("%");
        }
        ++i;  // the character after '%' goes with it
        plain = i + 1;
    }
    // The text after the last replaced field is copied as it stands.
    out.Append(characters.Mid(plain, length - plain));
    return out;
}

CJProgressBar::CJProgressBar(CJWindow* parent, int maximum) : CJWindow(parent, nullptr), m_maximum(maximum)
{
    // Starts with the size of an empty edit box in the same font.
    if (CFont* font = GetFont()) SetSize(CJEditBox::EmptyWidthIn(*font), CJEditBox::HeightIn(*font));
}

void CJProgressBar::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // Applies the stored value again, so the fraction and the label follow the new range.
    SetValue(m_value);
}

void CJProgressBar::SetValue(float value)
{
    m_value = value;
    // An empty or inverted range has nothing to fill; a division by it would give no number at all.
    const float span = static_cast<float>(m_maximum) - static_cast<float>(m_minimum);
    // With a range of 0 to 200, a value of 50 gives 0.25.
    m_fraction = span > 0.0f ? (value - static_cast<float>(m_minimum)) / span : 0.0f;
    // An infinite or undefined value gives an empty bar.
    if (!std::isfinite(m_fraction)) m_fraction = 0.0f;
    UpdateLabel();
}

int CJProgressBar::GetValueInt() const { return static_cast<int>(std::lround(m_value)); }

void CJProgressBar::UpdateLabel()
{
    if (m_labelFormat.IsEmpty()) return;
    // The label gets the value and the maximum; the minimum takes no part.
    SetText(FillLabelFormat(m_labelFormat, m_value, static_cast<float>(m_maximum)).GetText());
}

void CJProgressBar::Draw(CFrameInterface* frame)
{
    // The fill stays two dialog units and one pixel inside the bevel.
    const int inset = DialogUnit() * 2 + 1;
    const Rect inner{inset, inset, GetWidth() - inset, GetHeight() - inset};
    if (!inner.IsEmpty()) {
        // The fraction is clamped first, so values outside the range give an empty or a full bar:
        // an inner width of 100 at 0.25 fills 25 pixels.
        const float filled = static_cast<float>(inner.Width()) * std::clamp(m_fraction, 0.0f, 1.0f);
        const int barWidth = std::clamp(static_cast<int>(filled), 0, inner.Width());
        if (barWidth > 0) frame->FillRect(Rect::At(inner.left, inner.top, barWidth, inner.Height()), GetSelectColor());
    }
    DrawBevel(GetFont(), frame, Rect::OfSize(GetWidth(), GetHeight()), kBevelSunken, kEdgeAll, false);
    if (CFont* font = GetFont(); font && GetText().IsNotEmpty())
        DrawText(frame, GetWidth() / 2, (GetHeight() - font->GetLineHeight()) / 2, kJustifyCentre);
    CJWindow::Draw(frame);
}

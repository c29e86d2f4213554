// Measuring, drawing, breaking and wrapping text with a font's glyphs. Each walks the text's characters in order
// through CString::Characters, so that its work grows with the text's length and a long text costs no more per
// character than a short one.
#include <algorithm>
#include <string>

#include "frames/Frame.h"
#include "ui/Font.h"

namespace {

using Characters = CString::CharacterView;

// Calls each(from, to) for every line of a text split at "\n"; an empty text is one empty line.
template <typename Each>
void ForEachLine(const Characters& text, Each each)
{
    const int length = text.GetLength();
    // The bound is <= so a text ending in "\n" gets a last empty line: "a\n" (length 2) yields
    // (0,1) and then (2,2), and an empty text yields (0,0).
    for (int start = 0; start <= length;) {
        int end = text.Find('\n', start);
        if (end < 0) end = length;
        each(start, end);
        start = end + 1;
    }
}

// The characters WrapText trims from the end of each broken line before joining.
bool IsLineEndBlank(std::uint16_t c) { return c == ' ' || c == '\n'; }

// The lines of a wrapped text joined with "\n". The result has the width that appending line after line to an
// empty string gives it: UTF-16 text stays UTF-16 when its first line keeps characters, and otherwise only for a
// character above 255.
class LineJoiner {
public:
    // Holds a reference to the view, so the view must outlive the joiner.
    explicit LineJoiner(const Characters& text) : m_text(text) { m_units.reserve(text.GetLength()); }
    void Add(int from, int count)
    {
        // Only the first Add sets the width from the text itself; every later one first adds "\n",
        // and once m_wide is set it stays set.
        if (m_lines++ > 0) {
            m_units += u'\n';
        } else {
            m_wide = m_text.IsWide() && count > 0;
        }
        for (int i = from; i < from + count; ++i) {
            m_units += static_cast<char16_t>(m_text[i]);
            m_wide = m_wide || m_text[i] > 0xFF;
        }
    }
    CString Join() const
    {
        const int length = static_cast<int>(m_units.size());
        if (m_wide) return CString(reinterpret_cast<const std::uint16_t*>(m_units.data()), length);
        // On this path no unit exceeded 0xFF, so each one fits in a byte.
        const std::string bytes(m_units.begin(), m_units.end());
        return CString(bytes.data(), length);
    }

private:
    const Characters& m_text;
    std::u16string m_units;
    int m_lines = 0;
    bool m_wide = false;
};

}  // namespace

int CFont::WidthOf(const Characters& text, int from, int to)
{
    int width = 0;
    for (int i = from; i < to; ++i) width += GetCharWidth(text[i]);
    return width;
}

int CFont::MeasureWidth(const CString& text, int count)
{
    const Characters characters = text.Characters();
    const int length = characters.GetLength();
    // A negative count measures the whole text and a count past the end is clamped, so count 10 on
    // a 4-character text measures 4 characters.
    return WidthOf(characters, 0, count < 0 ? length : std::min(count, length));
}

int CFont::MeasureMultiLineWidth(const CString& text)
{
    const Characters characters = text.Characters();
    int widest = 0;
    // Widest of the lines split at "\n"; an empty text is one empty line and measures 0.
    ForEachLine(characters, [&](int from, int to) { widest = std::max(widest, WidthOf(characters, from, to)); });
    return widest;
}

int CFont::MeasureMultiLineHeight(const CString& text, int spacing)
{
    // Counts "\n" the same way ForEachLine splits: 3 lines of height 12 with spacing 2 give 3*12 +
    // 2*2 = 40, with spacing only between lines.
    const int lines = text.CountChar('\n') + 1;
    return lines * GetLineHeight() + (lines - 1) * spacing;
}

void CFont::DrawText(CFrameInterface* frame, int x, int y, const CString& text, int justification, int fixedChar)
{
    // With a fixed character, each printable glyph takes that character's width as its cell and is
    // centred in it; otherwise each glyph advances by its own width.
    const int advance = fixedChar ? GetCharWidth(fixedChar) : 0;
    if (text.IsEmpty()) return;
    const Characters characters = text.Characters();
    if (justification == kJustifyCentre || justification == kJustifyRight) {
        int shift = 0;
        if (fixedChar) {
            // The fixed-cell width counts only codes of 32 and above: five of them with a cell of
            // 8 shift by 40.
            for (const std::uint16_t code : characters) shift += code >= 32 ? advance : 0;
        } else {
            shift = WidthOf(characters, 0, characters.GetLength());
        }
        // Integer halving: a centred 51-pixel text starts 25 pixels left of x, a right-justified
        // one 51 pixels left.
        x -= justification == kJustifyCentre ? shift / 2 : shift;
    }
    for (const std::uint16_t code : characters) {
        // Codes below kFirstPrintableCode draw nothing and leave x where it is.
        if (code < kFirstPrintableCode) {
            if (!text.IsWide()) GetGlyph8(code);
            continue;
        }
        // Wide text looks up 16-bit glyphs, narrow text 8-bit ones; a missing glyph draws nothing
        // and advances by 0, or by the cell in fixed mode.
        CFrame* glyph = text.IsWide() ? GetGlyph16(code) : GetGlyph8(code);
        const int width = glyph ? glyph->GetWidth() : 0;
        // Centring in the cell: a cell of 10 and a glyph 6 wide draw at x + 2.
        if (glyph) frame->BlitAt(glyph, fixedChar ? x + (advance - width) / 2 : x, y, GetBlitType());
        x += fixedChar ? advance : width;
    }
}

int CFont::DrawMultiLineText(CFrameInterface* frame, int x, int y, const CString& text, int spacing, int justification,
                             int* yOut)
{
    const Characters characters = text.Characters();
    int lines = 0;
    ForEachLine(characters, [&](int from, int to) {
        DrawText(frame, x, y, characters.Mid(from, to - from), justification, 0);
        // The step is added after every line, the last included, so two lines of height 12 with
        // spacing 3 from y = 0 leave yOut at 30; the count returned is at least 1.
        y += GetLineHeight() + spacing;
        ++lines;
    });
    if (yOut) *yOut = y;
    return lines;
}

int CFont::LineBreak(const CString& text, int width, CString* out, bool breakWords)
{
    return BreakLine(text.Characters(), 0, width, out, breakWords);
}

int CFont::CharactersWithin(const CString& text, int width) { return FittingCharacters(text.Characters(), 0, width); }

int CFont::BreakLine(const Characters& text, int start, int width, CString* out, bool breakWords)
{
    int n = 0;
    // Only narrow text is broken at spaces; wide text always goes to the per-character fit,
    // whatever breakWords says.
    if (!text.IsWide()) {
        n = FittingPieces(text, start, width);
        if (n == 0 && !breakWords) return 0;
    }
    if (n == 0) n = FittingCharacters(text, start, width);
    // The count includes any trailing space or "\n" of the last piece, and out receives those
    // characters too.
    if (out && n > 0) out->Append(text.Mid(start, n));
    return n;
}

int CFont::FittingPieces(const Characters& text, int start, int width)
{
    const int length = text.GetLength();
    int taken = 0;
    int n = start;
    while (n < length) {
        // One piece: up to and with the next space or "\n", or a space alone. Its closing "\n" is not measured,
        // and its measure stops once it cannot fit.
        int pieceWidth = 0;
        int end = n;
        bool closed = false, endsLine = false;
        // Fit is strict: the line's measure must stay below width.
        for (; end < length && !closed && taken + pieceWidth < width; ++end) {
            const std::uint16_t c = text[end];
            closed = c == ' ' || c == '\n';
            endsLine = c == '\n';
            if (!endsLine) pieceWidth += GetCharWidth(c);
        }
        // A piece that reaches width is dropped whole. With every character 5 wide, "ab cd" at
        // width 25 takes "ab " (15) and stops when "cd" reaches 25, returning 3; at width 30 all 5
        // fit.
        if (taken + pieceWidth >= width) break;
        taken += pieceWidth;
        n = end;
        // The "\n" is counted in n, so the next break starts after it.
        if (endsLine) break;
    }
    return n - start;
}

int CFont::FittingCharacters(const Characters& text, int start, int width)
{
    int n = start;
    for (int sum = 0; n < text.GetLength(); ++n) {
        sum += GetCharWidth(text[n]);
        // The character that brings the sum to width is not counted: widths of 5 give 2 at width
        // 12 and 1 at width 10, and a first character at least as wide as width gives 0.
        if (sum >= width) break;
    }
    return n - start;
}

CString CFont::WrapText(const CString& text, int width)
{
    const Characters characters = text.Characters();
    LineJoiner wrapped(characters);
    // Words may be split here; the loop ends at the end of the text or at the first start where
    // not even one character fits.
    for (int start = 0, n; (n = BreakLine(characters, start, width, nullptr, true)) > 0; start += n) {
        int keep = n;
        while (keep > 0 && IsLineEndBlank(characters[start + keep - 1])) --keep;
        wrapped.Add(start, keep);
    }
    return wrapped.Join();
}

void CFont::LayOutParagraph(const CString& paragraph, const WrapLayout& layout, CFrameInterface* frame, int x, int y,
                            LayoutResult& result, std::vector<WrappedLine>* lines)
{
    // Lines after the first use the next* settings; each paragraph's first line uses the
    // first-line ones again.
    const int laterAvailable = layout.width - layout.nextLeft - layout.nextRight;
    int available = layout.width - layout.left - layout.right;
    int justification = layout.justification;
    int indent = layout.left;
    const Characters characters = paragraph.Characters();
    const int length = characters.GetLength();
    int position = 0;
    // Runs after each placed line and for a skipped one: counts it, adds a line height plus
    // spacing, and switches to the later settings.
    auto nextLine = [&] {
        ++result.lines;
        result.height += GetLineHeight() + layout.spacing;
        available = laterAvailable;
        justification = layout.nextJustification;
        indent = layout.nextLeft;
    };
    while (true) {
        while (position < length && characters[position] == ' ') ++position;
        if (position >= length) return;
        // On a first line narrower than the later ones, narrow text may break only at spaces; if
        // no word fits, that line is counted empty and the paragraph starts on the next.
        const int n = BreakLine(characters, position, available, nullptr, available >= laterAvailable);
        if (n == 0 && available < laterAvailable) {
            nextLine();
            continue;
        }
        // Not even the later width fits anything: the rest of the paragraph is not laid out.
        if (n == 0) return;
        // The measure includes the trailing space the break keeps.
        const int lineWidth = WidthOf(characters, position, position + n);
        // Measuring alone needs no copy of the line.
        const CString line = frame || lines ? characters.Mid(position, n) : CString();
        position += n;
        int right = lineWidth + indent;
        int lineX = x + indent;
        // lineX is the middle of the room and DrawText pulls the text back by half its width:
        // available 100, width 40, indent 10 draw from x + 40 to x + 80, and right is (100 + 40) /
        // 2 + 10 = 80.
        if (justification == kJustifyCentre) {
            right = (available + lineWidth) / 2 + indent;
            lineX += available / 2;
        } else if (justification == kJustifyRight) {
            right = available + indent;
            lineX += available;
        }
        // The furthest right edge over all lines, measured from x.
        result.width = std::max(result.width, right);
        if (frame) DrawText(frame, lineX, y + result.height, line, justification, 0);
        // The stored x is relative to x before DrawText's justification shift, and the y is the
        // height laid out so far.
        if (lines) lines->push_back({line, lineX - x, result.height, justification});
        nextLine();
    }
}

CFont::LayoutResult CFont::LayOut(const CString& text, const WrapLayout& layout, CFrameInterface* frame, int x, int y,
                                  std::vector<WrappedLine>* lines)
{
    LayoutResult result;
    const Characters characters = text.Characters();
    // One result runs through every paragraph, so lines and height add up across them.
    ForEachLine(characters, [&](int from, int to) {
        LayOutParagraph(characters.Mid(from, to - from), layout, frame, x, y, result, lines);
    });
    // The height was summed with a spacing after every line; the last line has none.
    result.height = result.lines ? result.height - layout.spacing : 0;
    return result;
}
const CFont::LayoutResult& CFont::MeasureWrapped(const CString& text, const WrapLayout& layout)
{
    LayoutCache& cache = m_layoutCache;
    // The address alone could match a string changed in place, so the content is compared too; hit
    // stays readable after the call.
    cache.hit = cache.valid && cache.textObject == &text && cache.layout == layout && cache.content == text;
    // The reference is to the cache, which the next call with other input overwrites.
    if (cache.hit) return cache.result;
    cache.result = LayOut(text, layout, nullptr, 0, 0);
    cache.textObject = &text;
    cache.content = text;
    cache.layout = layout;
    cache.valid = true;
    return cache.result;
}

int CFont::MeasureWrappedHeight(const CString& text, int width, int spacing, int justification, int left, int right,
                                int nextJustification, int nextLeft, int nextRight)
{
    return MeasureWrapped(text, {width, spacing, justification, left, right, nextJustification, nextLeft, nextRight})
        .height;
}

int CFont::MeasureWrappedWidth(const CString& text, int width, int spacing, int justification, int left, int right,
                               int nextJustification, int nextLeft, int nextRight)
{
    return MeasureWrapped(text, {width, spacing, justification, left, right, nextJustification, nextLeft, nextRight})
        .width;
}

int CFont::DrawWrappedText(CFrameInterface* frame, int x, int& y, const CString& text, int width, int spacing,
                           int justification, int left, int right, int nextJustification, int nextLeft, int nextRight)
{
    const WrapLayout layout{width, spacing, justification, left, right, nextJustification, nextLeft, nextRight};
    const LayoutResult result = LayOut(text, layout, frame, x, y);
    // y moves past the text plus one spacing so following text starts a spacing below; with no
    // lines it stays put.
    y += result.lines ? result.height + spacing : 0;
    return result.lines;
}

std::vector<WrappedLine> CFont::WrapLines(const CString& text, const WrapLayout& layout)
{
    std::vector<WrappedLine> lines;
    LayOut(text, layout, nullptr, 0, 0, &lines);
    return lines;
}

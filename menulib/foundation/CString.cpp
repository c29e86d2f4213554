/*
 * Implements a reference-counted, copy-on-write string whose buffer holds either 8-bit characters
 * or 16-bit units, and widens to 16 bits when a unit above 255 comes in. Buffers come from the
 * small-block pool in multiples of 8 bytes, and every empty string shares one static buffer.
 * Writers first call Grow or GrowDiscard, which give the string a private buffer of enough room
 * whenever it is shared or too small; Attach then drops the old buffer. The length is not stored
 * but found by scanning for the terminator. Paths, search, comparison, number reading and
 * printing, and a UNICODE-HEX escape that carries wide text as ASCII and back are built on these
 * buffers.
 */
#include "foundation/CString.h"

#include <locale.h>

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/SmallBlockPool.h"

// Lists the same four characters that IsBlank accepts.
const char* const kBlankCharacters = "\t \r\n";

namespace {

// The zero word after the header is the empty buffer's text, so it reads as an empty string in
// either width; with capacity 0 and a count of at least 2, any writer's Grow replaces it before
// writing.
struct EmptyStorage {
    CString::Buffer header;
    std::uint32_t text;
};
// Its count starts at 1 and every string that points at it adds one, so it never falls to 0 and is never
// written: whoever points at it sees a count of at least 2.
constinit EmptyStorage emptyStorage = {{1, 0, 0, {0, 0, 0}}, 0};

constexpr const char* kUnicodeMarker = "UNICODE-HEX<";
// Must equal the length of kUnicodeMarker, which is 12 characters; the encoder and decoder step
// over the marker by this count.
constexpr int kUnicodeMarkerLength = 12;
constexpr const char* kHexDigits = "0123456789ABCDEF";

// Recomputes the byte size of a buffer from its capacity so that PoolFree gets a size to match the
// allocation; because Allocate derives capacity from its rounded byte count, a narrow buffer gives
// back exactly that count.
int BlockSize(const CString::Buffer* buffer)
{
    return static_cast<int>(sizeof(CString::Buffer)) + (buffer->capacity + 1) * (buffer->wide ? 2 : 1);
}

// Only ASCII letters fold; Latin-1 letters and every unit above 'z' stay as they are.
std::uint16_t LowerAscii(std::uint16_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
std::uint16_t UpperAscii(std::uint16_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// Only tab, space, CR and LF count as blanks, not VT or FF, unlike the white space that ToInt and
// DecimalNumberLength skip, which runs from '\t' to '\r'.
bool IsBlank(std::uint16_t c) { return c == '\t' || c == ' ' || c == '\r' || c == '\n'; }

// A character that is not a hex digit reads as 0, so malformed digits decode to zero bits rather
// than failing.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// The C library's conversions without the process locale: numbers in the library's files always use '.'.
locale_t CLocale()
{
    // Made once, on the first call, by a function-local static and kept for the life of the
    // process.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Counts the ASCII digits from index i on; the terminator is not a digit, so the count stops at
// the end of the text.
int DigitsAt(const char* text, int i)
{
    int n = 0;
    while (IsDigit(text[i + n])) ++n;
    return n;
}

// The length of the decimal number at the start of text: blanks, a sign, digits with an optional '.' and
// fraction, and an exponent when digits follow its 'e'. 0 when there is none: hexadecimal, "inf" and "nan" are not
// decimal numbers.
int DecimalNumberLength(const char* text)
{
    // Example "  -12.5e3x": two blanks bring i to 2, the sign to 3, two digits to 5, ".5" to 7 and
    // "e3" to 9, so the length is 9 and "x" is left out.
    int i = 0;
    while (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')) ++i;
    if (text[i] == '+' || text[i] == '-') ++i;
    const int whole = DigitsAt(text, i);
    i += whole;
    int fraction = 0;
    if (text[i] == '.') {
        fraction = DigitsAt(text, i + 1);
        // The point is taken only when digits stand on one side of it, so "5." measures 2, ".5"
        // measures 2 and a lone "." measures nothing.
        if (whole + fraction > 0) i += 1 + fraction;
    }
    // Blanks or a sign with no digits give 0, not their own length.
    if (whole + fraction == 0) return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        const int sign = text[i + 1] == '+' || text[i + 1] == '-' ? 1 : 0;
        const int exponent = DigitsAt(text, i + 1 + sign);
        // An 'e' without digits after it is left out: "2e+" measures 1.
        if (exponent > 0) i += 1 + sign + exponent;
    }
    return i;
}

int ClampToInt(long long value)
{
    if (value > 2147483647LL) return 2147483647;
    // Written as -2147483647 - 1 because 2147483648 is not an int literal, so its negation could
    // not name the lowest int.
    if (value < -2147483648LL) return -2147483647 - 1;
    return static_cast<int>(value);
}

}  // namespace

// --- buffers ---------------------------------------------------------------------------------------------------

CString::Buffer* CString::EmptyBuffer() { return &emptyStorage.header; }

// Returns an unshared buffer (count 1) with room for at least n units plus a terminator; a
// negative n counts as 0. Only the last slot is zeroed, so the caller must write its text and a
// terminator.
CString::Buffer* CString::Allocate(int n, bool wide)
{
    if (n < 0) n = 0;
    const int unit = wide ? 2 : 1;
    // The pool's blocks are multiples of 8 bytes: the room up to the end of the block is given to the string.
    int bytes = static_cast<int>(sizeof(Buffer)) + (n + 1) * unit;
    bytes = (bytes + 7) & ~7;
    auto* buffer = static_cast<Buffer*>(PoolAlloc(bytes));
    buffer->refs = 1;
    // The bytes that rounding adds go to the string: a request whose bytes come to 14 rounds up to
    // 16, and the 2 spare bytes become 2 more narrow units or 1 more wide unit.
    buffer->capacity = (bytes - static_cast<int>(sizeof(Buffer))) / unit - 1;
    buffer->wide = wide ? 1 : 0;
    // Zeroing the unit at capacity keeps the buffer terminated at its far end before the caller
    // writes anything.
    if (wide)
        WideOf(buffer)[buffer->capacity] = 0;
    else
        TextOf(buffer)[buffer->capacity] = 0;
    return buffer;
}

void CString::FreeBuffer(Buffer* buffer)
{
    // The block goes back to the pool only when the last reference is dropped; the shared empty
    // buffer never gets there.
    if (--buffer->refs == 0) PoolFree(buffer, BlockSize(buffer));
}

void CString::Share(Buffer* buffer)
{
    // The current buffer is not released here: constructors have none yet, and Assign and Empty
    // release the old one themselves.
    ++buffer->refs;
    m_buffer = buffer;
}

// Leaves m_buffer pointing at the dropped buffer, so callers must replace it at once or be in the
// destructor.
void CString::Release() { FreeBuffer(m_buffer); }

void CString::Attach(Buffer* buffer)
{
    // The new buffer takes over the reference it already has (for example Allocate's count of 1),
    // and the old one is dropped only after m_buffer is switched.
    Buffer* old = m_buffer;
    m_buffer = buffer;
    FreeBuffer(old);
}

void CString::Grow(int n)
{
    // A shared buffer, the empty one included, is always copied, even when it is large enough, so
    // writes never reach another string.
    if (m_buffer->capacity >= n && m_buffer->refs < 2) return;
    const int length = GetLength();
    // The room is never below the current length, so a small request on a shared buffer still
    // keeps all of the text.
    int room = n > length ? n : length;
    // A string that outgrows its buffer gets half as much again, so that appending in a loop stays linear.
    const int grown = m_buffer->capacity + m_buffer->capacity / 2;
    // Example: a private buffer of capacity 10 that is full and asked for 11 gets 15 (10 + 5); a
    // shared buffer with room enough gets a copy sized to the request only.
    if (m_buffer->capacity < n && grown > room) room = grown;
    Buffer* buffer = Allocate(room, IsWide());
    // Copies length + 1 units so that the terminator comes across, in the string's current width.
    std::memcpy(TextOf(buffer), TextOf(m_buffer), static_cast<std::size_t>(length + 1) * (IsWide() ? 2 : 1));
    Attach(buffer);
}

// Like Grow, but the text is not kept: a new buffer starts empty, while a private buffer that is
// large enough keeps its old text.
void CString::GrowDiscard(int n)
{
    if (m_buffer->capacity >= n && m_buffer->refs < 2) return;
    Buffer* buffer = Allocate(n, IsWide());
    WideOf(buffer)[0] = 0;  // covers both widths: room is at least 2 bytes
    Attach(buffer);
}

void CString::ToWide()
{
    // Always builds a new buffer, even when unshared, because each unit doubles in size.
    if (IsWide()) return;
    const int length = GetLength();
    Buffer* buffer = Allocate(length, true);
    const char* text = GetText();
    // Each byte widens as unsigned, so 0x80..0xFF become 128..255 rather than negative values; i
    // reaches length so the terminator is copied.
    for (int i = 0; i <= length; ++i) WideOf(buffer)[i] = static_cast<std::uint8_t>(text[i]);
    Attach(buffer);
}

void CString::ToNarrow()
{
    if (!IsWide()) return;
    const int length = GetLength();
    Buffer* buffer = Allocate(length, false);
    const std::uint16_t* text = GetWideText();
    // Units above 255 become '*', so narrowing loses them; FitsInEightBits tells beforehand
    // whether the text would survive.
    for (int i = 0; i <= length; ++i) TextOf(buffer)[i] = text[i] > 255 ? '*' : static_cast<char>(text[i]);
    Attach(buffer);
}

bool CString::FitsInEightBits() const
{
    if (!IsWide()) return true;
    for (const std::uint16_t* p = GetWideText(); *p; ++p)
        if (*p > 255) return false;
    return true;
}

bool CString::PointsInto(const void* text) const
{
    // The range covers the whole block, header included, so Append can tell when its source lies
    // in the buffer that Grow may free.
    const char* begin = reinterpret_cast<const char*>(m_buffer);
    const char* p = static_cast<const char*>(text);
    return p >= begin && p < begin + BlockSize(m_buffer);
}

// --- construct and assign --------------------------------------------------------------------------------------

CString::CString() { Share(EmptyBuffer()); }
// A copy only shares the buffer and adds to its count; the text is duplicated when one side
// writes.
CString::CString(const CString& other) { Share(other.m_buffer); }

CString::CString(const char* text)
{
    // Starting on the empty buffer gives Assign a valid buffer to compare against and release.
    Share(EmptyBuffer());
    Assign(text);
}

CString::CString(const char* text, int length)
{
    Share(EmptyBuffer());
    Assign(text, length);
}

CString::CString(const std::uint16_t* text, int length)
{
    // length units are copied as given; a zero unit among them ends the string for GetLength.
    if (!text || length <= 0) {
        Share(EmptyBuffer());
        return;
    }
    m_buffer = Allocate(length, true);
    std::memcpy(WideOf(m_buffer), text, static_cast<std::size_t>(length) * 2);
    WideOf(m_buffer)[length] = 0;
}

CString::CString(char ch, int count)
{
    if (count <= 0) {
        Share(EmptyBuffer());
        return;
    }
    // A ch of 0 gives a buffer of count units whose length reads as 0.
    m_buffer = Allocate(count, false);
    std::memset(TextOf(m_buffer), ch, count);
    TextOf(m_buffer)[count] = 0;
}

CString::~CString() { Release(); }

void CString::Assign(const char* text)
{
    // A null or empty text leaves the string on the shared empty buffer.
    if (!text || !*text) {
        Empty();
        return;
    }
    Assign(text, static_cast<int>(std::strlen(text)));
}

CString& CString::operator=(const char* text)
{
    Assign(text);
    return *this;
}

void CString::Assign(const char* text, int length)
{
    // length is taken as given, so text must hold at least that many bytes; a zero byte among them
    // shortens what GetLength reports.
    if (!text || length <= 0) {
        Empty();
        return;
    }
    // The buffer is reused only when it is private, narrow and large enough; a wide buffer is
    // always replaced, because the new text is narrow.
    if (m_buffer->refs < 2 && !IsWide() && m_buffer->capacity >= length) {
        std::memmove(TextOf(m_buffer), text, length);  // the text may lie in this very buffer
    } else {
        Buffer* buffer = Allocate(length, false);
        std::memcpy(TextOf(buffer), text, length);
        Attach(buffer);
    }
    TextOf(m_buffer)[length] = 0;
}

void CString::Assign(const CString& other)
{
    // Both already share one buffer, so there is nothing to change or release.
    if (other.m_buffer == m_buffer) return;
    Buffer* old = m_buffer;
    // The new reference is taken before the old one is dropped.
    Share(other.m_buffer);
    FreeBuffer(old);
}

CString& CString::operator=(const CString& other)
{
    Assign(other);
    return *this;
}

// Left may share other's buffer when count covers all of it, so this can end in sharing, not
// copying.
void CString::AssignLeft(const CString& other, int count) { Assign(other.Left(count)); }

void CString::Empty()
{
    // Releasing and re-sharing the empty buffer would leave its count unchanged, so this returns
    // early.
    if (m_buffer == EmptyBuffer()) return;
    Release();
    Share(EmptyBuffer());
}

void CString::Clear()
{
    // A private buffer keeps its capacity and only gets a terminator at index 0; a shared one is
    // let go through Empty.
    if (m_buffer->refs < 2)
        WideOf(m_buffer)[0] = 0;  // an unshared buffer is never the empty one
    else
        Empty();
}

void CString::Reset() { Empty(); }

// --- append ----------------------------------------------------------------------------------------------------

void CString::Append(const char* text, int count)
{
    // Appends narrow bytes; count is taken as given, as in Assign.
    if (!text || count <= 0) return;
    if (IsEmpty()) {
        // An empty string takes the text through Assign, which also makes it narrow.
        Assign(text, count);
        return;
    }
    if (PointsInto(text)) {  // appending a piece of itself: Grow may free the source
        // The copy has its own buffer, so the call below appends from a source outside this one.
        const CString copy(text, count);
        Append(copy.GetText(), count);
        return;
    }
    const int length = GetLength();
    Grow(length + count);
    if (IsWide()) {
        std::uint16_t* out = WideOf(m_buffer) + length;
        // A wide string takes each byte widened as unsigned, the same mapping ToWide uses.
        for (int i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(text[i]);
        out[count] = 0;
    } else {
        std::memcpy(TextOf(m_buffer) + length, text, count);
        TextOf(m_buffer)[length + count] = 0;
    }
}

void CString::Append(const char* text)
{
    if (text) Append(text, static_cast<int>(std::strlen(text)));
}

void CString::Append(char ch) { Append(&ch, 1); }

CString& CString::operator+=(const char* text)
{
    Append(text);
    return *this;
}

CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

// Appends the first count units of other; callers widen this string first whenever other may carry
// units above 255, as unequal widths are copied unit by unit.
void CString::AppendUnits(const CString& other, int count)
{
    // The copy holds a reference, so when other is this string Grow sees a shared buffer and
    // copies instead of freeing the source.
    const CString source(other);  // keeps the source alive when it is this string
    const int length = GetLength();
    Grow(length + count);
    if (IsWide() == source.IsWide()) {
        // With equal widths the units are copied as raw bytes, offset by length times the unit
        // size.
        std::memcpy(TextOf(m_buffer) + length * (IsWide() ? 2 : 1), source.GetText(),
                    static_cast<std::size_t>(count) * (IsWide() ? 2 : 1));
    } else {
        for (int i = 0; i < count; ++i) PutUnit(length + i, source.Unit(i));
    }
    // Terminator after the appended units, in this string's width.
    PutUnit(length + count, 0);
}

void CString::Append(const CString& other)
{
    if (other.IsEmpty()) return;
    // An empty string shares other's buffer instead of copying it.
    if (IsEmpty()) {
        Assign(other);
        return;
    }
    // A wide source widens this string even when all its units would fit in 8 bits.
    if (other.IsWide()) ToWide();
    AppendUnits(other, other.GetLength());
}

CString& CString::operator+=(const CString& other)
{
    Append(other);
    return *this;
}

void CString::Append(const CString& other, int count)
{
    const int available = other.GetLength();
    // count is clamped to other's length; a count of 0 or less appends nothing.
    if (count > available) count = available;
    if (count <= 0) return;
    if (IsEmpty()) {
        AssignLeft(other, count);
        return;
    }
    // Only the count units actually appended are checked, so a wide source whose first units fit
    // in 8 bits leaves this string narrow.
    if (!IsWide()) {
        for (int i = 0; i < count; ++i)
            if (other.Unit(i) > 255) {
                ToWide();
                break;
            }
    }
    AppendUnits(other, count);
}

void CString::AppendRepeated(std::uint16_t ch, int count)
{
    if (count <= 0) return;
    // Only a ch above 255 forces the string wide.
    if (ch > 255) ToWide();
    const int length = GetLength();
    Grow(length + count);
    for (int i = 0; i < count; ++i) PutUnit(length + i, ch);
    PutUnit(length + count, 0);
}

void CString::AppendWithSeparator(const char* separator, const CString& other)
{
    // The separator goes only between two non-empty parts: "a" with "b" and "," gives "a,b", while
    // "" with "b" gives "b".
    if (IsNotEmpty() && other.IsNotEmpty()) Append(separator);
    Append(other);
}

// --- paths -----------------------------------------------------------------------------------------------------

void CString::AppendPath(const char* text, int count)
{
    // A '/' is added unless the string is empty or already ends in '/'; a trailing backslash does
    // not count. "dir" + "f" and "dir/" + "f" both give "dir/f", while "dir" + "/x" gives
    // "dir//x".
    if (IsNotEmpty() && Unit(GetLength() - 1) != '/') Append('/');
    Append(text, count);
}

// A null text still adds the '/' to a non-empty string, then appends nothing.
void CString::AppendPath(const char* text) { AppendPath(text, text ? static_cast<int>(std::strlen(text)) : 0); }

void CString::AppendPath(const CString& other)
{
    if (IsNotEmpty() && Unit(GetLength() - 1) != '/') Append('/');
    Append(other);
}

void CString::SetPath(const char* folder, const char* name)
{
    // folder is copied too before Assign overwrites this string; SetPath("a", "b") gives "a/b".
    const CString copy(folder);  // name may point into this string
    const CString file(name);
    Assign(copy);
    AppendPath(file);
}

void CString::SetPath(const char* folder, const char* name, const char* suffix)
{
    // The suffix is copied before SetPath overwrites this string, as it may point into it.
    const CString tail(suffix);
    SetPath(folder, name);
    Append(tail);
}

// Example: base "out", relative "x/y", suffix ".txt" gives "out/x/-y.txt". With no folder in
// relative, the empty folder still adds a '/', giving "out/-y.txt".
void CString::SetPathWithSubpath(const char* base, const char* relative, const char* suffix)
{
    CString folder, name;
    SplitPath(relative, &folder, &name);
    const CString baseCopy(base), suffixCopy(suffix);
    Assign(baseCopy);
    AppendPath(folder);
    AppendPath("-");
    Append(name);
    Append(suffixCopy);
}

void CString::SetPathWithSubpathAndFile(const char* base, const char* relative, const char* file, const char* suffix)
{
    // file and suffix are copied because SetPathWithSubpath rewrites this string first; a null
    // suffix is passed on so the first suffix comes only at the very end.
    const CString fileCopy(file), suffixCopy(suffix);
    SetPathWithSubpath(base, relative, nullptr);
    AppendPath(fileCopy);
    Append(suffixCopy);
}

void SplitPath(const char* path, CString* folder, CString* name)
{
    const CString copy(path);  // the outputs may be the string the path points into
    const char* text = copy.GetText();
    const char* cut = nullptr;
    // cut ends on the last '/' or '\\'; "a/b\\c.txt" gives folder "a/b" and name "c.txt", and "a/"
    // gives an empty name.
    for (const char* p = text; *p; ++p)
        if (*p == '\\' || *p == '/') cut = p;
    if (name) name->Assign(cut ? cut + 1 : text);
    if (folder) {
        if (cut)
            folder->Assign(text, static_cast<int>(cut - text));
        else
            folder->Empty();
    }
}

void SplitPath(const CString& path, CString* folder, CString* name) { SplitPath(path.GetText(), folder, name); }

const char* SkipBlanks(const char* text)
{
    // A null text comes back as null.
    if (!text) return text;
    while (*text && IsBlank(static_cast<std::uint8_t>(*text))) ++text;
    return text;
}

// --- edit ------------------------------------------------------------------------------------------------------

void CString::SetAt(int pos, std::uint16_t ch)
{
    const int length = GetLength();
    // A position outside the text is ignored, so SetAt never lengthens the string.
    if (pos < 0 || pos >= length) return;
    if (ch > 255) ToWide();
    // Grow(length) only makes the buffer private before the write; the room needed is already
    // there.
    Grow(length);
    PutUnit(pos, ch);
}

void CString::Replace(int pos, int count, const CString& with)
{
    const int length = GetLength();
    if (pos < 0) pos = 0;
    if (pos > length) pos = length;
    if (count < 0) count = 0;
    if (count > length - pos) count = length - pos;
    CString result = Left(pos);
    result.Append(with);
    result.Append(Mid(pos + count));
    Assign(result);
}

void CString::Insert(int pos, const char* text) { Replace(pos, 0, CString(text)); }
void CString::Insert(int pos, const CString& other) { Replace(pos, 0, other); }

void CString::InsertChar(int pos, std::uint16_t ch)
{
    const std::uint16_t unit[1] = {ch};
    // A one-unit string in the width ch needs, so a small ch does not widen the string.
    Replace(pos, 0, ch > 255 ? CString(unit, 1) : CString(static_cast<char>(ch), 1));
}

void CString::Delete(int pos, int count)
{
    if (count <= 0) return;
    // Replace clamps pos and count, so deleting past the end removes only up to the end.
    Replace(pos, count, CString());
}

bool CString::ReplaceFirst(const char* what, const char* with, int start)
{
    return ReplaceFirst(CString(what), CString(with), start);
}

bool CString::ReplaceFirst(const char* what, const CString& with, int start)
{
    return ReplaceFirst(CString(what), with, start);
}

bool CString::ReplaceFirst(const CString& what, const CString& with, int start)
{
    const int pos = Find(what, start);
    if (pos < 0) return false;
    Replace(pos, what.GetLength(), with);
    return true;
}

int CString::ReplaceAll(const char* what, const CString& with, int start)
{
    return ReplaceAll(CString(what), with, start);
}

int CString::ReplaceAll(const CString& what, const CString& with, int start)
{
    // Each search starts after the inserted replacement, so a replacement holding the needle is
    // not searched again: "aa" with "a" to "aa" gives "aaaa" and a count of 2. An empty needle
    // gives 0.
    const CString needle(what), replacement(with);  // either may be this string
    const int needleLength = needle.GetLength(), replacementLength = replacement.GetLength();
    int count = 0;
    for (int pos = Find(needle, start); pos >= 0; pos = Find(needle, pos + replacementLength)) {
        Replace(pos, needleLength, replacement);
        ++count;
    }
    return count;
}

void CString::ReplaceChar(char from, char to)
{
    const int length = GetLength();
    // Bytes compare as unsigned values, matching how narrow text widens.
    const std::uint16_t a = static_cast<std::uint8_t>(from), b = static_cast<std::uint8_t>(to);
    // When from does not occur, nothing is copied.
    if (FindChar(a) < 0) return;
    Grow(length);
    for (int i = 0; i < length; ++i)
        if (Unit(i) == a) PutUnit(i, b);
    ReleaseBuffer(-1);  // replacing by 0 ends the text there
}

void CString::TrimRight()
{
    int length = GetLength();
    int end = length;
    while (end > 0 && IsBlank(Unit(end - 1))) --end;
    if (end == length) return;
    Grow(length);
    // The blanks stay in the buffer behind the new terminator; the capacity is kept.
    PutUnit(end, 0);
}

void CString::TrimLeft()
{
    const int blanks = CountLeadingBlanks();
    if (blanks > 0) Assign(Mid(blanks));
}

namespace {
// 0 is excluded because strchr would match the set's own terminator; units above 255 cannot be in
// a char set.
bool InSet(const char* set, std::uint16_t c) { return c != 0 && c <= 255 && std::strchr(set, static_cast<char>(c)); }
}  // namespace

template <typename Keep>
void CString::KeepOnlyWhere(Keep keep)
{
    const int length = GetLength();
    // After Grow the compaction runs in place: out never passes i, so no unit is overwritten
    // before it is read. The width is unchanged.
    Grow(length);
    int out = 0;
    for (int i = 0; i < length; ++i)
        if (keep(Unit(i))) PutUnit(out++, Unit(i));
    PutUnit(out, 0);
}

void CString::RemoveBlanks()
{
    KeepOnlyWhere([](std::uint16_t c) { return !IsBlank(c); });
}

void CString::KeepOnly(const char* set)
{
    // A null set keeps nothing, so the string becomes empty.
    if (!set) set = "";
    KeepOnlyWhere([set](std::uint16_t c) { return InSet(set, c); });
}

bool CString::StripPrefixNoCase(const char* prefix) { return StripPrefixNoCase(CString(prefix)); }

bool CString::StripPrefixNoCase(const CString& prefix)
{
    const int n = prefix.GetLength();
    // An empty prefix, or one longer than the string, is not stripped and gives false; "FooBar"
    // stripped of "foo" gives "Bar".
    if (n == 0 || n > GetLength() || CompareNoCase(prefix, n) != 0) return false;
    Delete(0, n);
    return true;
}

bool CString::StripSuffixNoCase(const char* suffix) { return StripSuffixNoCase(CString(suffix)); }

bool CString::StripSuffixNoCase(const CString& suffix)
{
    const int n = suffix.GetLength(), length = GetLength();
    // Compares the last n units without regard to case; an empty suffix gives false.
    if (n == 0 || n > length || Mid(length - n).CompareNoCase(suffix) != 0) return false;
    Delete(length - n, n);
    return true;
}

// --- read and copy out -----------------------------------------------------------------------------------------

int CString::GetLength() const
{
    // The length is scanned on every call, so loops that call it, directly or through GetAt, cost
    // the length each time.
    if (!IsWide()) return static_cast<int>(std::strlen(GetText()));
    const std::uint16_t* p = GetWideText();
    int n = 0;
    while (p[n]) ++n;
    return n;
}

std::uint16_t CString::GetAt(int pos) const
{
    if (pos < 0) return 0;
    // Walks the units before pos and stops at the terminator, so a position past the end gives 0
    // without reading past it: "ab".GetAt(5) stops at index 2.
    for (int i = 0; i < pos; ++i)
        if (Unit(i) == 0) return 0;
    return Unit(pos);
}

std::uint16_t CString::CharAt(int pos) const { return GetAt(pos); }

std::uint8_t CString::GetByte(int pos) const
{
    // Reads raw bytes of the buffer, whatever its width; out-of-range positions give 0.
    if (pos < 0 || pos >= GetByteLength()) return 0;
    return static_cast<std::uint8_t>(GetText()[pos]);
}

// Asks for the largest int as a count; Slice clamps it to what remains.
CString CString::Mid(int pos) const { return Mid(pos, 0x7FFFFFFF); }

CString CString::Mid(int pos, int count) const { return Slice(pos, count, GetLength()); }

CString CString::Slice(int pos, int count, int length) const
{
    // A negative pos counts as 0; pos at or past length, or count of 0 or less, gives an empty
    // string. "hello".Mid(3, 10) clamps to 2 units, "lo".
    if (pos < 0) pos = 0;
    if (pos >= length || count <= 0) return CString();
    if (count > length - pos) count = length - pos;
    // The whole string shares this buffer instead of copying it.
    if (pos == 0 && count == length) return *this;
    CString result;
    result.Attach(Allocate(count, IsWide()));
    const int unit = IsWide() ? 2 : 1;
    std::memcpy(result.TextOf(result.m_buffer), GetText() + pos * unit, static_cast<std::size_t>(count) * unit);
    result.PutUnit(count, 0);
    return result;
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    const int length = GetLength();
    // A count beyond the length takes the whole string; a negative count gives an empty string
    // through Slice.
    if (count > length) count = length;
    return Mid(length - count, count);
}

// --- search ----------------------------------------------------------------------------------------------------

int CString::FindChar(std::uint16_t ch, int pos, bool forward) const
{
    const int length = GetLength();
    // A pos outside 0..length-1 gives no match in either direction; backward search scans from pos
    // down to index 0.
    if (pos < 0 || pos >= length) return kNoIndex;
    if (forward) return Characters().Find(ch, pos);
    for (int i = pos; i >= 0; --i)
        if (Unit(i) == ch) return i;
    return kNoIndex;
}

int CString::CountChar(std::uint16_t ch, int pos) const
{
    const int length = GetLength();
    int count = 0;
    // A negative pos counts from 0.
    for (int i = pos < 0 ? 0 : pos; i < length; ++i)
        if (Unit(i) == ch) ++count;
    return count;
}

int CString::CharacterView::Find(std::uint16_t ch, int from) const
{
    for (int i = from < 0 ? 0 : from; i < m_length; ++i)
        if (m_text->Unit(i) == ch) return i;
    return kNoIndex;
}

// Returns the number of '\n' from pos to the end plus one, a count rather than a position:
// "a\nb\nc" from 0 gives 3.
int CString::NextLineStart(int pos) const { return CountChar('\n', pos) + 1; }

int CString::FindText(const CString& what, int start, bool noCase) const
{
    const int length = GetLength(), needle = what.GetLength();
    if (start < 0) start = 0;
    // An empty needle never matches. The search tries each start in turn, costing up to length
    // times needle steps; case folding covers ASCII letters only.
    if (needle == 0 || start >= length) return kNoIndex;
    for (int i = start; i + needle <= length; ++i) {
        int j = 0;
        if (noCase) {
            while (j < needle && LowerAscii(Unit(i + j)) == LowerAscii(what.Unit(j))) ++j;
        } else {
            while (j < needle && Unit(i + j) == what.Unit(j)) ++j;
        }
        if (j == needle) return i;
    }
    return kNoIndex;
}

int CString::Find(const char* what, int start) const { return FindText(CString(what), start, false); }
int CString::Find(const CString& what, int start) const { return FindText(what, start, false); }
int CString::FindNoCase(const char* what, int start) const { return FindText(CString(what), start, true); }
int CString::FindNoCase(const CString& what, int start) const { return FindText(what, start, true); }

bool CString::IsBlankAt(int pos) const
{
    // Out of range, GetAt gives 0, which is not a blank, so this gives false.
    const std::uint16_t c = GetAt(pos);
    return c != 0 && IsBlank(c);
}

int CString::CountLeadingBlanks() const
{
    int n = 0;
    while (IsBlank(Unit(n))) ++n;
    return n;
}

// --- compare ---------------------------------------------------------------------------------------------------

namespace {

// Unit-by-unit comparison of at most count units. 8-bit against 8-bit folds to lower case, as the C library's
// case-insensitive compare does; where UTF-16 takes part 'a'..'z' fold to upper case.
template <typename A, typename B>
int CompareUnits(const A* a, const B* b, bool noCase, bool foldUp, int count)
{
    for (int i = 0; i < count; ++i) {
        std::uint16_t x = static_cast<std::uint16_t>(a[i]), y = static_cast<std::uint16_t>(b[i]);
        if (noCase) {
            x = foldUp ? UpperAscii(x) : LowerAscii(x);
            y = foldUp ? UpperAscii(y) : LowerAscii(y);
        }
        // Stops at the first difference or at a shared terminator; a shorter text's 0 sorts below
        // any unit, so "ab" < "abc". The fold direction matters: '_' sorts after 'A' but before
        // 'a'.
        if (x != y || x == 0) return static_cast<int>(x) - static_cast<int>(y);
    }
    return 0;
}

}  // namespace

int CString::CompareStrings(const CString& other, bool noCase, int count) const
{
    // A count of 0 compares nothing and gives equality.
    if (count == 0) return 0;
    const bool thisEmpty = IsEmpty(), otherEmpty = other.IsEmpty();
    // An empty string sorts before any non-empty one, and two empty strings are equal, whatever
    // their widths.
    if (thisEmpty || otherEmpty) return thisEmpty == otherEmpty ? 0 : (thisEmpty ? -1 : 1);
    const auto* narrowA = reinterpret_cast<const std::uint8_t*>(GetText());
    const auto* narrowB = reinterpret_cast<const std::uint8_t*>(other.GetText());
    // Upper-case folding applies whenever either side is wide, even when the other is narrow.
    const bool foldUp = IsWide() || other.IsWide();
    if (!IsWide() && !other.IsWide()) return CompareUnits(narrowA, narrowB, noCase, foldUp, count);
    if (IsWide() && other.IsWide()) return CompareUnits(GetWideText(), other.GetWideText(), noCase, foldUp, count);
    if (IsWide()) return CompareUnits(GetWideText(), narrowB, noCase, foldUp, count);
    return CompareUnits(narrowA, other.GetWideText(), noCase, foldUp, count);
}

int CString::Compare(const CString& other) const { return CompareStrings(other, false, 0x7FFFFFFF); }
int CString::CompareNoCase(const CString& other) const { return CompareStrings(other, true, 0x7FFFFFFF); }
int CString::CompareNoCase(const CString& other, int count) const { return CompareStrings(other, true, count); }

int CString::CompareText(const char* text, bool noCase) const
{
    // An empty string equals a null or empty text and sorts before any other.
    if (IsEmpty()) return text && *text ? -1 : 0;
    // A null text sorts after any non-empty string; without regard to case an empty text does too,
    // without comparing units.
    if (!text || (noCase && !*text)) return 1;
    const auto* raw = reinterpret_cast<const std::uint8_t*>(text);
    if (IsWide()) return CompareUnits(GetWideText(), raw, noCase, true, 0x7FFFFFFF);
    return CompareUnits(reinterpret_cast<const std::uint8_t*>(GetText()), raw, noCase, false, 0x7FFFFFFF);
}

int CString::Compare(const char* text) const { return CompareText(text, false); }
int CString::CompareNoCase(const char* text) const { return CompareText(text, true); }

// --- numbers ---------------------------------------------------------------------------------------------------

int CString::ToInt() const
{
    // Leading white space, an optional sign and decimal digits; values beyond 32 bits stop at the nearest limit.
    int i = 0;
    while (Unit(i) == ' ' || (Unit(i) >= '\t' && Unit(i) <= '\r')) ++i;
    bool negative = false;
    // One sign at most is taken.
    if (Unit(i) == '+' || Unit(i) == '-') negative = Unit(i++) == '-';
    long long value = 0;
    for (; Unit(i) >= '0' && Unit(i) <= '9'; ++i) {
        value = value * 10 + (Unit(i) - '0');
        // Stopping once past 2147483648 keeps the long long from overflowing on long digit runs,
        // and keeps 2147483648 itself so that "-2147483648" gives the lowest int exactly.
        // "99999999999" stops at ten digits and clamps to 2147483647.
        if (value > 2147483648LL) break;
    }
    return ClampToInt(negative ? -value : value);
}

float CString::ToFloat() const
{
    char narrow[256];
    const char* text = GetText();
    if (IsWide()) {
        int n = 0;
        // A wide string is read through the low byte of each of its first 255 units, which is
        // enough for the ASCII digits a number uses.
        for (; n < 255 && Unit(n); ++n) narrow[n] = static_cast<char>(Unit(n) & 0xFF);
        narrow[n] = 0;
        text = narrow;
    }
    // Only the decimal number at the start is read; beyond the float's range it stops at the nearest limit.
    const std::string number(text, DecimalNumberLength(text));
    // An empty number reads as 0; with the C locale '.' is the decimal point whatever the process
    // locale.
    const double value = strtod_l(number.c_str(), nullptr, CLocale());
    // strtod gives plus or minus HUGE_VAL on overflow, which the clamp turns into plus or minus
    // FLT_MAX instead of infinity.
    return static_cast<float>(std::clamp(value, -double(FLT_MAX), double(FLT_MAX)));
}

void CString::SetInt(int value, int radix)
{
    // A radix outside 2..36 falls back to 10; letters are lower case.
    if (radix < 2 || radix > 36) radix = 10;
    // A sign only in decimal; other radices print the value's 32 bits as unsigned.
    char digits[40];
    int n = 0;
    const bool negative = radix == 10 && value < 0;
    // Example: -42 in decimal gives rest 42 and text "-42"; -255 in radix 16 gives rest 0xFFFFFF01
    // and text "ffffff01". In decimal the lowest int gives 2147483648 through unsigned negation,
    // so "-2147483648".
    std::uint32_t rest = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // The do-while writes "0" for a value of 0; the digits come out lowest first and are reversed
    // below.
    do {
        const std::uint32_t digit = rest % radix;
        digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        rest /= radix;
    } while (rest);
    if (negative) digits[n++] = '-';
    char text[40];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    Assign(text, n);
}

namespace {

// "%" + "0" when zero-padded + the width when given + ".precision" when given + the conversion.
void BuildNumberFormat(char* out, int zeroPad, int width, int precision, char conversion)
{
    // Example: zeroPad 1, width 5, precision 0 and 'd' give "%05d". zeroPad pads only when exactly
    // 1, and a width or precision of 0 is left out, so ".0" cannot be asked for; a negative width
    // prints as "%-5d", left-justified.
    int n = 0;
    out[n++] = '%';
    if (zeroPad == 1) out[n++] = '0';
    if (width != 0) n += std::snprintf(out + n, 16, "%d", width);
    if (precision != 0) n += std::snprintf(out + n, 16, ".%d", precision);
    out[n++] = conversion;
    out[n] = 0;
}

}  // namespace

bool CString::SubstituteInt(int value, int zeroPad, int width)
{
    // The first "%%" becomes "%" before the number goes in, whether or not a conversion follows:
    // "100%% %d" with 7 gives "100% 7".
    ReplaceFirst("%%", "%");
    char format[48], number[64];
    BuildNumberFormat(format, zeroPad, width, 0, 'd');
    std::snprintf(number, sizeof number, format, value);
    const CString text(number);
    // Tries "%d", then "%u", then "%i", and fills only the first of those it finds; false when
    // none occurs.
    return ReplaceFirst("%d", text) || ReplaceFirst("%u", text) || ReplaceFirst("%i", text);
}

bool CString::AppendInt(int value, int zeroPad, int width)
{
    // The number goes straight to the end, so that a "%d" or "%%" already in the text stays as it is.
    char format[48], number[64];
    BuildNumberFormat(format, zeroPad, width, 0, 'd');
    std::snprintf(number, sizeof number, format, value);
    Append(number);
    // Always true, unlike the substituting forms.
    return true;
}

bool CString::SubstituteFloat(double value, int zeroPad, int width, int precision)
{
    // As in SubstituteInt, the first "%%" becomes "%" first.
    ReplaceFirst("%%", "%");
    char format[48], number[400];
    // Uses %g, so a precision of 0 means the default of six significant digits, and 3.14159 with
    // precision 3 prints as "3.14".
    BuildNumberFormat(format, zeroPad, width, precision, 'g');
    std::snprintf(number, sizeof number, format, value);
    const CString text(number);
    // The number fills the first "%f", or failing that the first "%g"; false when neither occurs.
    return ReplaceFirst("%f", text) || ReplaceFirst("%g", text);
}

// --- format ----------------------------------------------------------------------------------------------------

void CString::VFormat(bool append, const char* format, va_list args)
{
    // The text is measured first and written into a new buffer of exactly that room, so the buffer is never
    // too small and an argument that points into this string stays valid while it is read.
    va_list measure;
    // The measuring pass uses up its va_list, so it runs on a copy and the writing pass still has
    // the original.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format ? format : "", measure);
    va_end(measure);
    // A negative result, an output error, gives an empty text.
    if (length < 0) length = 0;
    Buffer* buffer = Allocate(length, false);
    // length + 1 leaves room for the terminator that vsnprintf writes.
    std::vsnprintf(TextOf(buffer), static_cast<std::size_t>(length) + 1, format ? format : "", args);
    if (!append) {
        // The old buffer is dropped only now, after every argument has been read.
        Attach(buffer);
        return;
    }
    CString piece;
    // The new text is wrapped in a string so Append can join it, and the piece frees its buffer
    // when it goes out of scope.
    piece.Attach(buffer);
    Append(piece);
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VFormat(false, format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VFormat(true, format, args);
    va_end(args);
}

// --- direct access ---------------------------------------------------------------------------------------------

char* CString::GetBuffer(int n)
{
    // Makes the buffer private with at least n units and never shrinks it; the text is kept. The
    // pointer holds until the next change, and the caller ends with ReleaseBuffer.
    Grow(n > m_buffer->capacity ? n : m_buffer->capacity);
    return TextOf(m_buffer);
}

char* CString::GetBufferDiscard(int n)
{
    // Like GetBuffer, but a new buffer starts empty; a private buffer that is large enough keeps
    // its old text.
    GrowDiscard(n > m_buffer->capacity ? n : m_buffer->capacity);
    return TextOf(m_buffer);
}

void CString::ReleaseBuffer(int length)
{
    // The shared empty buffer must never be written.
    if (m_buffer == EmptyBuffer()) return;
    const int capacity = m_buffer->capacity;
    // A negative length means the caller wrote a terminator; the scan stops at the capacity in
    // case it did not.
    if (length < 0) {
        length = 0;
        while (length < capacity && Unit(length)) ++length;
    }
    // A length beyond the capacity is clamped: with capacity 7, ReleaseBuffer(10) ends the text at
    // 7.
    PutUnit(length > capacity ? capacity : length, 0);
}

void CString::Reserve(int n)
{
    const int length = GetLength();
    // The room never drops below the current length; the half-again growth in Grow applies only
    // when the capacity is short.
    Grow(n > length ? n : length);
}

// --- escape form -----------------------------------------------------------------------------------------------

CString CString::EncodeUnicodeHex() const
{
    // Narrow text comes back sharing this buffer, and wide text whose units all fit in 8 bits
    // comes back narrowed, so the escape is used only when it is needed.
    if (!IsWide()) return *this;
    if (FitsInEightBits()) {
        CString narrow(*this);
        narrow.ToNarrow();
        return narrow;
    }
    const int length = GetLength();
    CString result;
    // Room for the marker, four hex digits per unit and the '>', with the terminator added by
    // Allocate.
    result.Attach(Allocate(kUnicodeMarkerLength + length * 4 + 1, false));
    char* out = TextOf(result.m_buffer);
    std::memcpy(out, kUnicodeMarker, kUnicodeMarkerLength);
    out += kUnicodeMarkerLength;
    for (int i = 0; i < length; ++i) {
        const std::uint16_t unit = Unit(i);
        // Low byte first, each byte written high nibble first: unit 0x263A gives "3A26", so the
        // whole text becomes "UNICODE-HEX<3A26>".
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(unit & 0xFF), static_cast<std::uint8_t>(unit >> 8)};
        for (std::uint8_t byte : bytes) {
            *out++ = kHexDigits[byte >> 4];
            *out++ = kHexDigits[byte & 0xF];
        }
    }
    *out++ = '>';
    *out = 0;
    return result;
}

void CString::DecodeUnicodeHex()
{
    // Only narrow text can hold the escape; each pass of the loop decodes the first marker still
    // present until none is left.
    if (IsWide()) return;
    const CString marker(kUnicodeMarker);
    for (;;) {
        const int start = Find(marker);
        if (start < 0) return;
        const int digitsStart = start + kUnicodeMarkerLength;
        const int close = FindChar('>', digitsStart);
        if (close < 0) return;  // an unclosed marker: the text from it on stays as it is
        // Each pass rebuilds the whole string as wide units: the text before the marker, the
        // decoded units, then the text after '>'.
        std::vector<std::uint16_t> units;
        for (int i = 0; i < start; ++i) units.push_back(Unit(i));
        // Digits go in groups of four; one to three digits left over before the '>' are dropped.
        for (int d = digitsStart; d + 4 <= close; d += 4) {
            // Reads the pairs in the order EncodeUnicodeHex writes them: the low byte, then the
            // high byte.
            const int low = HexValue(static_cast<char>(Unit(d))) * 16 + HexValue(static_cast<char>(Unit(d + 1)));
            const int high = HexValue(static_cast<char>(Unit(d + 2))) * 16 + HexValue(static_cast<char>(Unit(d + 3)));
            units.push_back(static_cast<std::uint16_t>(low | (high << 8)));
        }
        const int length = GetLength();
        for (int i = close + 1; i < length; ++i) units.push_back(Unit(i));
        // A string that held only an escape with no digits ends as an empty string in a new wide
        // buffer rather than the shared empty one.
        if (units.empty()) {
            Attach(Allocate(0, true));
            // Allocate zeroes only the unit at capacity, so the first unit must be set here.
            WideOf(m_buffer)[0] = 0;
        } else {
            Assign(CString(units.data(), static_cast<int>(units.size())));
        }
    }
}

int CString::DecodeHexInto(std::uint8_t* bytes, int n) const
{
    // Writes at most n bytes and at most half the length; an odd last digit is ignored, so "1f0"
    // gives the one byte 0x1F.
    const int count = n < GetLength() / 2 ? n : GetLength() / 2;
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(HexValue(static_cast<char>(Unit(2 * i))) * 16 +
                                             HexValue(static_cast<char>(Unit(2 * i + 1))));
    // A negative n gives 0.
    return count < 0 ? 0 : count;
}

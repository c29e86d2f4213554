/*
 * Wraps CFile for property files, adding a reference table, a closed flag and a running total of
 * granted element counts. Open and Attach close the current file and reset that state before
 * opening, and mark the stream closed again when opening fails. The binary reads check BytesLeft
 * first, so they return false at a short end instead of reading past it. GrantElements cuts
 * declared counts to what the file's bytes can still hold.
 */
#include "foundation/PropertyStream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/FileState.h"
#include "foundation/PathHelpers.h"
#include "platform/files.h"

// Each opened file starts from zero granted elements, so grants made for an earlier file do not
// shrink this one's.
void PropertyStream::Reset(bool referencesDisabled)
{
    m_references = ObjectReferenceTable();
    m_references.referencesDisabled = referencesDisabled;
    m_closed = false;
    m_elementsGranted = 0;
}

bool PropertyStream::Open(const char* path, int flags, bool referencesDisabled)
{
    PropertyStream::Close();
    Reset(referencesDisabled);
    if (CFile::Open(path, flags)) return true;
    m_closed = true;
    return false;
}

bool PropertyStream::Attach(CFileBuf* stream, int flags, bool referencesDisabled)
{
    PropertyStream::Close();
    Reset(referencesDisabled);
    if (CFile::Attach(stream, flags)) return true;
    m_closed = true;
    return false;
}

bool PropertyStream::Close()
{
    // The reference table is finished once; with references disabled there is nothing to write.
    m_closed = true;
    return CFile::Close();
}

bool PropertyStream::ReadInt(std::int32_t& value)
{
    // With 3 bytes left this returns false and leaves value unchanged.
    if (BytesLeft() < 4) return false;
    value = CFile::ReadInt();
    return true;
}

bool PropertyStream::ReadByte(std::uint8_t& value)
{
    if (BytesLeft() < 1) return false;
    value = static_cast<std::uint8_t>(CFile::ReadByte());
    return true;
}

void PropertyStream::WriteFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteInt(static_cast<std::int32_t>(bits));
}

bool PropertyStream::ReadFloat(float& value)
{
    std::int32_t bits;
    if (!ReadInt(bits)) return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

bool PropertyStream::ReadString(CString& text)
{
    std::int32_t length;
    if (!ReadInt(length)) return false;
    // The length is checked before the buffer is sized. A length of 2,000,000,000 in a 100-byte
    // file fails with ERANGE and allocates nothing.
    if (length < 0 || length > BytesLeft()) {
        errno = ERANGE;
        return false;
    }
    char* buffer = text.GetBufferDiscard(length);
    const int got = Read(buffer, length);
    // A failed read (negative result) leaves the text empty rather than sized to the request.
    text.ReleaseBuffer(got > 0 ? got : 0);
    return got == length;
}

int PropertyStream::BytesLeft()
{
    // Clamped at zero when the position lies past the end.
    const int left = GetSize() - Tell();
    return left > 0 ? left : 0;
}

int PropertyStream::GrantElements(int count)
{
    // The elements of this count lie after this point, and those of every count lie somewhere in the file.
    const int most = std::min(BytesLeft(), std::max(GetSize() - m_elementsGranted, 0));
    // Example: a 1000-byte file with 600 granted and 500 bytes left gives most = min(500, 400) =
    // 400. A count of 450 becomes 400, and a negative count becomes 0.
    const int granted = std::clamp(count, 0, most);
    m_elementsGranted += granted;
    return granted;
}

void SkipRestOfBlock(PropertyStream& stream)
{
    CString line;
    int depth = 1;
    while (depth > 0 && stream.ReadLine(line)) {
        const char first = SkipBlanks(line.GetText())[0];
        if (first == '{') ++depth;
        if (first == '}') --depth;
    }
}

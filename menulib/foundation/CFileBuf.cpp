/*
 * Streams that CFile reads and writes: one backed by a stdio FILE, and a memory one that grows by
 * itself. Each stream of either kind adds itself to a process-wide set when it is built and
 * removes itself when destroyed, so an address given as text is accepted only while a stream lives
 * there. The FILE stream records whether its last access was a read or a write and puts a
 * positioning call between the two. Both kinds are allocated from a small-block pool.
 */
#include "foundation/CFileBuf.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "foundation/Crc32.h"
#include "foundation/ProcessWide.h"
#include "foundation/SmallBlockPool.h"

namespace {

// Every stream that exists now, so that an address given as text is only ever taken for a real stream.
struct LiveStreams {
    std::mutex lock;
    std::set<CFileBuf*> streams;
};
// One set and one lock, made on first use, serve every constructor, destructor and lookup from any
// thread.
LiveStreams& Live()
{
    static LiveStreams* live = NewProcessWide<LiveStreams>(ReleaseStage::Objects);
    return *live;
}

constexpr int kPiece = 65536;

}  // namespace

void* CFileBuf::operator new(std::size_t size) { return PoolAlloc(size); }
// The sized delete hands the pool the same size the allocation asked for.
void CFileBuf::operator delete(void* block, std::size_t size) { PoolFree(block, size); }

CFileBuf::CFileBuf()
{
    std::lock_guard<std::mutex> hold(Live().lock);
    Live().streams.insert(this);
}

// Delegates to the default constructor so that a FILE stream is registered too.
CFileBuf::CFileBuf(std::FILE* file, bool ownsFile) : CFileBuf()
{
    m_file = std::unique_ptr<std::FILE, CloseFileWhenOwned>(file, CloseFileWhenOwned{ownsFile});
}

CFileBuf::~CFileBuf()
{
    std::lock_guard<std::mutex> hold(Live().lock);
    Live().streams.erase(this);
}

CFileBuf* CFileBuf::FindLive(std::uintptr_t address)
{
    std::lock_guard<std::mutex> hold(Live().lock);
    // The address is only compared against the registered pointers, never dereferenced, until it
    // matches.
    auto it = Live().streams.find(reinterpret_cast<CFileBuf*>(address));
    return it == Live().streams.end() ? nullptr : *it;
}

void CFileBuf::Switch(LastAccess next)
{
    // The C runtime needs a positioning call between a read and a write on one file.
    if (m_last != LastAccess::None && m_last != next) std::fseek(m_file.get(), 0, SEEK_CUR);
    m_last = next;
}

int CFileBuf::Write(const void* data, int n)
{
    if (!m_file || n <= 0) return 0;
    Switch(LastAccess::Write);
    return static_cast<int>(std::fwrite(data, 1, n, m_file.get()));
}

int CFileBuf::Read(void* data, int n)
{
    if (!m_file || n <= 0) return 0;
    Switch(LastAccess::Read);
    return static_cast<int>(std::fread(data, 1, n, m_file.get()));
}

bool CFileBuf::SeekRelative(int delta)
{
    if (!m_file) return false;
    // A seek is itself the positioning call, so the next access needs no further one.
    m_last = LastAccess::None;
    return std::fseek(m_file.get(), delta, SEEK_CUR) == 0;
}

bool CFileBuf::Seek(int position)
{
    if (!m_file || position < 0) return false;
    m_last = LastAccess::None;
    return std::fseek(m_file.get(), position, SEEK_SET) == 0;
}

int CFileBuf::Tell() { return m_file ? static_cast<int>(std::ftell(m_file.get())) : -1; }

int CFileBuf::Size()
{
    if (!m_file) return 0;
    std::FILE* file = m_file.get();
    // The size is found by seeking to the end and back, so the read position is left where it was.
    const long position = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    m_last = LastAccess::None;
    return static_cast<int>(size);
}

void CFileBuf::SetSize(int size)
{
    if (!m_file || size < 0) return;
    // Buffered bytes are written out before the file is cut, so they cannot be written past the
    // new end afterward.
    std::fflush(m_file.get());
    if (::ftruncate(fileno(m_file.get()), size) != 0) return;
    m_last = LastAccess::None;
}

bool CFileBuf::Flush()
{
    if (!m_file) return true;
    m_last = LastAccess::None;
    return std::fflush(m_file.get()) == 0;
}

// Returns true without a FILE; otherwise both the stdio buffer and the system's copy must be
// written out.
bool CFileBuf::FlushToDisk() { return Flush() && (!m_file || ::fsync(fileno(m_file.get())) == 0); }

void CFileBuf::Close()
{
    m_file.reset();
    m_last = LastAccess::None;
}

bool CFileBuf::ReadLine(CString& line)
{
    line.Clear();
    const int start = Tell();
    if (start < 0) return false;
    // Starts with the string's free room, or 80 bytes when it has less. One byte is kept for the
    // terminator.
    int room = line.GetFreeCapacity() > 80 ? line.GetFreeCapacity() : 80;
    for (;;) {
        char* text = line.GetBufferDiscard(room);
        // Each try re-reads from the line's start. With 80 bytes of room, a 200-byte line is read
        // with 79, then 159, then 319 bytes.
        Seek(start);
        const int got = Read(text, room - 1);
        int end = 0;
        while (end < got && text[end] != '\r' && text[end] != '\n') ++end;
        if (end == got) {
            if (got == room - 1) {  // no line end yet and more to read: try again with twice the room
                room *= 2;
                continue;
            }
            line.ReleaseBuffer(got);
            // At the end of the file, a last line without a break is returned; false only when
            // nothing was left.
            return got > 0;
        }
        const char first = text[end];
        line.ReleaseBuffer(end);
        // "\r\n" and "\n\r" are one break, and so is "\r\r\n"; "\n\n" and "\r\r" are two.
        unsigned char after[2] = {0, 0};
        Seek(start + end + 1);
        const int have = Read(after, 2);
        int extra = 0;
        // "ab\r\ncd" gives extra 1 for the '\n'. "ab\r\r\ncd" gives extra 2, since the second '\r'
        // matches the first. Either way the next read begins at "cd".
        if (have >= 1 && (after[0] == '\r' || after[0] == '\n') && after[0] != first)
            extra = 1;
        else if (first == '\r' && have == 2 && after[0] == '\r' && after[1] == '\n')
            extra = 2;
        Seek(start + end + 1 + extra);
        return true;
    }
}

std::uint32_t CFileBuf::Crc32()
{
    // Covers the whole stream from the start and leaves the position at its end. An empty stream
    // gives 0.
    Seek(0);
    std::vector<std::uint8_t> piece(kPiece);
    std::uint32_t crc = 0;
    for (int got; (got = Read(piece.data(), kPiece)) > 0;) crc = Crc32Update(crc, piece.data(), got);
    return crc;
}

// --- memory streams --------------------------------------------------------------------------------------------

CMemoryFileBuf::CMemoryFileBuf(void* data, int size)
    : m_size(size > 0 ? size : 0), m_capacity(m_size), m_data(static_cast<std::uint8_t*>(data))
{
}

// Room for needed bytes: the block grows to the larger of needed, one and a half times its room, and its room
// plus 4. False when the room cannot be had.
bool CMemoryFileBuf::Reserve(long long needed)
{
    // For example, 100 bytes of room with 101 needed grows to 150, and an empty block needing 10
    // grows to 10.
    if (needed <= m_capacity) return true;
    long long capacity = m_capacity + m_capacity / 2;
    if (capacity < m_capacity + 4) capacity = m_capacity + 4;
    if (capacity < needed) capacity = needed;
    // Growth that would pass the int range falls back to exactly what is needed. Callers keep
    // needed below that range.
    if (capacity > 0x7FFFFFFF) capacity = needed;
    MallocBlock<std::uint8_t> grown(static_cast<std::uint8_t*>(std::malloc(capacity)));
    if (!grown) return false;
    // The old bytes are copied into the new block before the old one is released, so a failed
    // malloc leaves the stream as it was.
    if (m_size) std::memcpy(grown.get(), m_data.get(), m_size);
    m_data = std::move(grown);
    m_capacity = static_cast<std::int32_t>(capacity);
    return true;
}

CMemoryFileBuf::~CMemoryFileBuf() { CMemoryFileBuf::Close(); }

int CMemoryFileBuf::Write(const void* data, int n)
{
    if (n <= 0) return 0;
    const long long needed = static_cast<long long>(m_position) + n;
    if (needed > 0x7FFFFFFF || !Reserve(needed)) return 0;
    // Writing past the end fills the gap with zeros. With size 10, position 20 and 5 bytes
    // written, bytes 10 to 19 become zero and the size becomes 25.
    if (m_position > m_size) std::memset(m_data.get() + m_size, 0, m_position - m_size);
    std::memcpy(m_data.get() + m_position, data, n);
    m_position += n;
    if (m_position > m_size) m_size = m_position;
    return n;
}

int CMemoryFileBuf::Read(void* data, int n)
{
    const int available = m_size - m_position;
    if (n <= 0 || available <= 0) return 0;
    // A read past the end is cut to the bytes left; at or past the end it returns 0.
    if (n > available) n = available;
    std::memcpy(data, m_data.get() + m_position, n);
    m_position += n;
    return n;
}

bool CMemoryFileBuf::Seek(int position)
{
    if (position < 0) return false;
    // The position may go past the end; a later write fills the gap with zeros.
    m_position = position;
    return true;
}

bool CMemoryFileBuf::SeekRelative(int delta)
{
    const long long position = static_cast<long long>(m_position) + delta;
    if (position < 0 || position > 0x7FFFFFFF) return false;
    m_position = static_cast<std::int32_t>(position);
    return true;
}

const void* CMemoryFileBuf::Skip(int n)
{
    if (n < 0 || static_cast<long long>(m_position) + n > m_size) return nullptr;
    // The pointer points into the block, so it stays valid only until a write makes Reserve
    // replace the block, or until Close.
    const void* bytes = m_data.get() + m_position;
    m_position += n;
    return bytes;
}

void CMemoryFileBuf::Close()
{
    m_data.reset();
    m_position = m_size = m_capacity = 0;
}

void* CMemoryFileBuf::DetachBuffer()
{
    // The caller owns the block from now on, and the stream is left empty.
    void* data = m_data.release();
    Close();
    return data;
}

bool CMemoryFileBuf::ReadLine(CString& line)
{
    line.Clear();
    if (m_position >= m_size) return false;
    int end = m_position;
    while (end < m_size && m_data[end] != '\r' && m_data[end] != '\n') ++end;
    line.Assign(reinterpret_cast<const char*>(m_data.get() + m_position), end - m_position);
    m_position = end;
    if (m_position < m_size && m_data[m_position] == '\r') ++m_position;
    if (m_position < m_size && m_data[m_position] == '\n') ++m_position;
    return true;
}

// Keeps the block and its room, so refilling needs no new allocation.
void CMemoryFileBuf::Clear() { m_position = m_size = 0; }

bool CMemoryFileBuf::ContentEquals(const CMemoryFileBuf& other) const
{
    // Two empty streams are equal without touching their blocks, which may be null.
    return m_size == other.m_size && (m_size == 0 || std::memcmp(m_data.get(), other.m_data.get(), m_size) == 0);
}

void CMemoryFileBuf::CopyFrom(CFileBuf& other)
{
    Clear();
    // Rewinds the source and copies it in 4 KiB pieces, leaving the source at its end and this
    // stream positioned after the copied bytes.
    other.Seek(0);
    std::uint8_t piece[4096];
    for (int got; (got = other.Read(piece, sizeof piece)) > 0;) Write(piece, got);
}

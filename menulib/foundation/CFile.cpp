/*
 * Opens, reads, writes and copies files through one owned stream. At open time the stream is
 * chosen from these: a live stream named by address text, a memory stream that is packed into its
 * target at close, a memory copy of a whole or inflated file, an archive member, or a disk file.
 * For the compressed and in-memory cases, Open calls itself without those flags and then swaps the
 * stream for a memory one. Each stream taken on raises the process-wide open-file count and
 * DropStream lowers it. A compressed write exists only in memory until Close.
 */
#include "foundation/CFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/CompressedBlockCodec.h"
#include "foundation/FileFunctions.h"
#include "foundation/FileState.h"
#include "foundation/MallocBlock.h"
#include "foundation/PathHelpers.h"
#include "foundation/VirtualFileTree.h"
#include "foundation/ZipMemberWriter.h"
#include "platform/files.h"
#include "platform/win32_files.h"

namespace {

// Piece size for CopyRange and ContentEquals; kCopyPiece below is the larger piece used by
// CopyContents.
constexpr int kMovePiece = 65536;
constexpr int kCopyPiece = 524288;
constexpr const char* kStreamPathPrefix = "~CFileBuf 0x";

// "~CFileBuf 0x" and 8 hex digits, two a byte, lowest byte first: the stream of that address, when one lives
// there. Any other text is an ordinary path.
CFileBuf* StreamFromPseudoPath(const char* path)
{
    // A text without the prefix is an ordinary path, and the caller goes on to resolve it as one.
    const std::size_t prefix = std::strlen(kStreamPathPrefix);
    if (std::strncmp(path, kStreamPathPrefix, prefix) != 0) return nullptr;
    const char* digits = path + prefix;
    std::uintptr_t address = 0;
    // Reads up to 8 bytes, each as two hex digits, lowest byte first. For example, "~CFileBuf
    // 0x78563412" builds 0x12345678, then meets the terminator at byte 4 with k == 0 and looks
    // that address up.
    for (int byte = 0; byte < 8; ++byte) {
        unsigned value = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = digits[byte * 2 + k];
            int nibble;
            // A non-hex character ends the address only at a byte boundary after at least 4 whole
            // bytes. An odd number of digits, or fewer than 8, gives null.
            if (c >= '0' && c <= '9')
                nibble = c - '0';
            else if (c >= 'a' && c <= 'f')
                nibble = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                nibble = c - 'A' + 10;
            else
                return byte >= 4 && k == 0 ? CFileBuf::FindLive(address) : nullptr;
            value = value * 16 + nibble;
        }
        address |= static_cast<std::uintptr_t>(value) << (8 * byte);
    }
    // The address is only compared against the registered streams, so text naming no live stream
    // yields null rather than a pointer.
    return CFileBuf::FindLive(address);
}

// Room for one piece of a copy of total bytes: no more than the whole.
std::size_t PieceSize(int total, int piece)
{
    // For example, total 100 with piece 65536 gives 100, and a zero or negative total gives an
    // empty buffer.
    return static_cast<std::size_t>(total <= 0 ? 0 : total < piece ? total : piece);
}

// Counts an adopted or opened stream and keeps the peak. Each call must be matched by one
// DropStream, or the count drifts.
void NoteOpen()
{
    // For example, with 3 open and a peak of 3, the fourth open makes both 4; closing it brings
    // the count back to 3 and leaves the peak at 4.
    FileSystemState& state = FileState();
    if (++state.openFiles > state.mostOpenFiles) state.mostOpenFiles = state.openFiles;
}

}  // namespace

// The qualified call runs this class's Close even while destroying, so a pending compressed write
// is still written out.
CFile::~CFile() { CFile::Close(); }

void CFile::DropStream()
{
    // An already empty handle must not lower the open-file count again.
    if (!m_stream) return;
    m_stream->Close();
    m_stream.reset();
    --FileState().openFiles;
}

bool CFile::Close()
{
    // Closing a closed handle succeeds, which lets the destructor and every Open call it freely.
    if (!m_stream) return true;
    bool ok = true;
    // Only a compressed write that Open began has a target; an attached stream with these flags has none.
    if ((m_flags & kFileCompressed) && (m_flags & kFileWrite) && m_targetPath.IsNotEmpty()) {
        ok = WriteCompressedTarget();
        // Clearing the flag and the target keeps a later Close from packing the memory stream a
        // second time.
        m_flags &= ~kFileCompressed;
        m_targetPath.Empty();
    }
    // Bytes the stream still holds that cannot be written now are lost: the write has failed.
    if ((m_flags & kFileWrite) && !m_stream->Flush()) ok = false;
    // DropStream runs whether or not the writes succeeded, so the stream is gone and the count
    // lowered even when false is returned.
    DropStream();
    return ok;
}

// The memory stream's bytes as one compressed block into the target. A new disk file is written through a
// temporary file and a rename, so that a crash mid-write keeps the old file; archive members go through their
// archive.
bool CFile::WriteCompressedTarget()
{
    // Only Open's compressed-write branch sets m_targetPath, and it always pairs it with a
    // CMemoryFileBuf, which makes this cast hold.
    auto* memory = static_cast<CMemoryFileBuf*>(m_stream.get());
    const char* path = m_targetPath.GetText();
    // Without the compressed flag, the nested Open below writes plain bytes instead of collecting
    // them in memory again.
    const int flags = m_flags & ~kFileCompressed;
    const bool absolute = (flags & kFileAbsolute) || IsAbsolutePath(path);
    // The same archives that an open for writing would save through.
    const bool member = std::strchr(path, ';') ||
                        (!absolute && FileState().archivesMounted && VirtualFileTree::Instance().HoldsMember(path));
    // Archive members, updates of existing files and files kept off disk are written through an
    // ordinary open; only a new disk file takes the temporary-file route.
    if (member || !(flags & kFileCreate) || (flags & kFileNotOnDisk)) {
        CFile target;
        bool ok =
            target.Open(path, flags) &&
            CompressedBlockCodec::WriteBlock(target, memory->GetData(), memory->Size(), CompressedBlockCodec::kLevel);
        // Close is evaluated first, so the target is closed even when the block could not be
        // written, and a failed close fails the whole write.
        return target.Close() && ok;
    }
    CMemoryFileBuf packed;
    return CompressedBlockCodec::WriteBlock(packed, memory->GetData(), memory->Size(), CompressedBlockCodec::kLevel) &&
           WriteDiskFileAtomically(path, flags, packed.GetData(), packed.Size());
}

// On null nothing is closed and false is returned; otherwise the current stream is closed and the
// given one is owned from then on.
bool CFile::Attach(CFileBuf* stream, int flags) { return stream && Adopt(std::unique_ptr<CFileBuf>(stream), flags); }

bool CFile::Adopt(std::unique_ptr<CFileBuf> stream, int flags)
{
    // The old stream is closed before the new one is counted, which keeps the open-file count at
    // one per handle.
    Close();
    m_stream = std::move(stream);
    m_flags = flags;
    NoteOpen();
    return true;
}

bool CFile::Open(const char* path, int flags)
{
    Close();
    m_path = path;
    // Counters reset before the empty-path check, so a failed open still leaves a handle with this
    // path and zeroed counts.
    m_smallReads = m_skipPosition = m_userFlag = m_lineCounter = 0;
    if (!path || !*path) return false;

    // A stream found this way is taken over, so closing this handle destroys it.
    if (CFileBuf* stream = StreamFromPseudoPath(path)) return Attach(stream, flags);

    if ((flags & kFileCompressed) && (flags & kFileWrite)) {
        // Nothing touches the target yet; Close packs the collected bytes into it.
        m_targetPath = path;
        return Adopt(std::make_unique<CMemoryFileBuf>(), flags);
    }
    if ((flags & kFileCompressed) && (flags & kFileRead)) {
        // Opens the plain file, which is also counted once. DropStream below removes that count
        // before Adopt adds the memory stream's.
        if (!Open(path, flags & ~(kFileCompressed | kFileInMemory))) return false;
        m_path = path;
        const int start = Tell();
        int size = 0;
        bool damaged = false;
        // The block is read from the current position; size receives the inflated length and
        // damaged is set when it does not inflate.
        std::uint8_t* bytes = CompressedBlockCodec::ReadBlock(*this, &size, &damaged);
        if (damaged) {  // a block that does not inflate fails the open
            Close();
            return false;
        }
        if (bytes) {
            DropStream();
            Adopt(std::make_unique<CMemoryFileBuf>(bytes, size), flags);
        } else {
            // A file that is not a compressed block stays on its plain stream, rewound to where
            // the block would have begun.
            Seek(start);  // not a compressed block: read as it is
        }
        return true;
    }
    if (flags & kFileInMemory) {
        if (!Open(path, flags & ~kFileInMemory)) return false;
        m_path = path;
        const int size = GetSize();
        // At least one byte is asked for, so a null result always means malloc failed and never an
        // empty file; an empty file then reads 0 of 0 bytes and succeeds.
        MallocBlock<std::uint8_t> bytes(static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1)));
        Seek(0);
        if (!bytes || Read(bytes.get(), size) != size) {
            Close();
            return false;
        }
        DropStream();
        // release hands the block to the memory stream only after the whole file has been read
        // into it.
        return Adopt(std::make_unique<CMemoryFileBuf>(bytes.release(), size), flags);
    }

    // Marking absolute paths here makes ResolveStream skip the archive tree and OpenDisk skip the
    // fallback to the bare path.
    if (IsAbsolutePath(path)) flags |= kFileAbsolute | kFileAbsoluteMark;
    m_flags = flags;
    if (!ResolveStream(path, flags)) return false;
    // The stream now owns its file, whether it came from the disk or from the archive tree.
    m_stream->SetOwnsFile(true);
    NoteOpen();
    return true;
}

bool CFile::ResolveStream(const char* path, int flags)
{
    const bool write = flags & kFileWrite, create = flags & kFileCreate;
    // Archives are consulted only while some are mounted and the path is not absolute.
    const bool useTree = FileState().archivesMounted && !(flags & kFileAbsolute);
    const bool disk = !(flags & kFileNotOnDisk);
    VirtualFileTree& tree = VirtualFileTree::Instance();

    if (write && create) {
        // "archive;member" writes a member into that archive. For example, "data.zip;cfg/a.ini"
        // splits into archive "data.zip" and member "cfg/a.ini".
        if (const char* split = std::strchr(path, ';')) {
            const CString archive(path, static_cast<int>(split - path));
            m_stream.reset(CreateMemberWriter(archive.GetText(), split + 1));
            return m_stream != nullptr;
        }
        // A member is saved through its archive or not at all: reads would go on finding the archive's copy
        // rather than a loose file beside it.
        if (useTree && tree.HoldsMember(path)) {
            m_stream.reset(tree.Open(path, flags));
            return m_stream != nullptr;
        }
        return disk && OpenDisk(path, flags);
    }
    // An update of an existing file goes only to disk and never into an archive.
    if (write) return disk && OpenDisk(path, flags);

    // Reads try entries the tree lists first, then the disk, then any other tree entry. A listed
    // member therefore wins over a loose file, and a loose file wins over an unlisted member.
    if (useTree) m_stream.reset(tree.Open(path, flags | kFileListedOnly));
    if (!m_stream && disk) OpenDisk(path, flags);
    if (!m_stream && useTree) m_stream.reset(tree.Open(path, flags & ~kFileListedOnly));
    return m_stream != nullptr;
}

bool CFile::OpenDisk(const char* path, int flags)
{
    // The path resolved against the base folder, or the path itself when the absolute flag is set.
    const CString full = DiskPath(path, flags);
    const bool write = flags & kFileWrite;
    // With kFileClearReadOnly, a read-only target is made writable before the open, so the open
    // does not fail on the attribute.
    if (write && (flags & kFileClearReadOnly) && IsReadOnly(full.GetText())) SetReadOnly(full.GetText(), false);

    std::FILE* file = nullptr;
    if (write && (flags & kFileCreate)) {
        // "wb" creates or truncates the file to zero bytes.
        file = platform::OpenFile(full.GetText(), "wb");
        // Folders are made only when nothing exists at the path, so an existing file that cannot
        // be opened is not retried.
        if (!file && (flags & kFileMakeFolders) && GetFileAttributesA(full.GetText()) == INVALID_FILE_ATTRIBUTES) {
            CString folder;
            SplitPath(full, &folder, nullptr);
            if (folder.IsNotEmpty()) CreateFolderPath(folder.GetText());
            file = platform::OpenFile(full.GetText(), "wb");
        }
    } else {
        const char* mode = write ? "r+b" : "rb";
        file = platform::OpenFile(full.GetText(), mode);
        // A relative path that does not resolve under the base folder is tried as given, relative
        // to the working folder.
        if (!file && !(flags & kFileAbsolute)) file = platform::OpenFile(path, mode);
    }
    if (!file) return false;
    // The second argument makes the stream close the FILE when the stream goes.
    m_stream = std::make_unique<CFileBuf>(file, true);
    return true;
}

// --- writing ---------------------------------------------------------------------------------------------------

int CFile::Write(const void* data, int n) { return m_stream ? m_stream->Write(data, n) : 0; }
// Each writer reports success only when every byte reached the stream.
bool CFile::WriteChar(char ch) { return Write(&ch, 1) == 1; }

bool CFile::WriteText(const char* text)
{
    // A null text writes nothing and counts as success.
    if (!text) return true;
    const int n = static_cast<int>(std::strlen(text));
    return Write(text, n) == n;
}

bool CFile::WriteCString(const CString& text)
{
    return Write(text.GetText(), text.GetByteLength()) == text.GetByteLength();
}

bool CFile::WriteLine(const char* text)
{
    // The tabs follow the line break, so the next line begins at the current indent. Each tab is
    // written even after a failure, and ok stays false.
    bool ok = WriteText(text) && WriteText("\r\n");
    if (m_indenting)
        for (int i = 0; i < m_indentDepth; ++i) ok = WriteChar('\t') && ok;
    // Counts lines written, sharing the counter ReadLine advances on reads.
    ++m_lineCounter;
    return ok;
}

void CFile::Indent()
{
    if (!m_indenting) return;
    ++m_indentDepth;
    // The current line has already begun after WriteLine's tabs, so the new level's tab is added
    // at once.
    WriteChar('\t');
}

void CFile::Unindent()
{
    if (!m_indenting || m_indentDepth <= 0) return;
    --m_indentDepth;
    // Steps back over one byte so the next write replaces it. This assumes the byte just written
    // is a tab from WriteLine or Indent.
    SeekRelative(-1);
}

bool CFile::WriteInt(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    // Little-endian: 0x01020304 is written as 04 03 02 01, the order ReadInt puts back together.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    return Write(bytes, 4) == 4;
}

bool CFile::WriteByte(int value)
{
    const auto byte = static_cast<std::uint8_t>(value);
    return Write(&byte, 1) == 1;
}

bool CFile::WriteString(const char* text)
{
    // A null text is written as length 0 with no bytes.
    const int n = text ? static_cast<int>(std::strlen(text)) : 0;
    return WriteInt(n) && Write(text, n) == n;
}

// --- reading ---------------------------------------------------------------------------------------------------

int CFile::Read(void* data, int n)
{
    if (!m_stream) return 0;
    // Reads under 2000 bytes are counted for GetSmallReads.
    if (n < 2000) ++m_smallReads;
    return m_stream->Read(data, n);
}

std::int32_t CFile::ReadInt()
{
    // Zero-filled, so a short read yields the bytes that did arrive with zeros above them.
    std::uint8_t bytes[4] = {};
    Read(bytes, 4);
    return static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                     (static_cast<std::uint32_t>(bytes[3]) << 24));
}

int CFile::ReadByte()
{
    std::uint8_t byte = 0;
    Read(&byte, 1);
    return byte;
}

bool CFile::ReadString(char* buffer, int capacity)
{
    if (!m_stream || !buffer || capacity <= 0) return false;
    const std::int32_t length = ReadInt();
    // The length must leave room for the terminator. With capacity 16, length 15 passes and 16 is
    // refused. A length beyond the bytes left is refused before anything is read.
    if (length < 0 || length > GetSize() - Tell() || length >= capacity) {
        errno = ERANGE;
        return false;
    }
    const int got = Read(buffer, length);
    // got never exceeds length, which is below capacity, so the terminator always fits.
    buffer[got] = 0;
    return got == length;
}

bool CFile::ReadAllocatedString(char** buffer)
{
    if (!buffer) return false;
    // The old block is freed first, so on any failure *buffer is null rather than stale.
    std::free(*buffer);
    *buffer = nullptr;
    if (!m_stream) return false;
    const std::int32_t length = ReadInt();
    if (length < 0 || length > GetSize() - Tell()) {
        errno = ERANGE;
        return false;
    }
    // One byte more than the length, for the terminator; a length of 0 gives an empty string.
    MallocBlock<char> text(static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1)));
    if (!text) return false;
    const int got = Read(text.get(), length);
    text[got] = 0;
    *buffer = text.release();
    return got == length;
}

bool CFile::ReadLine(CString& line)
{
    if (!m_stream) {
        line.Clear();
        return false;
    }
    ++m_lineCounter;
    return m_stream->ReadLine(line);
}

bool CFile::ReadNonBlankLine(CString& line)
{
    while (ReadLine(line))
        if (line.CountLeadingBlanks() < line.GetLength()) return true;
    return false;
}

bool CFile::ReadLineInto(char* buffer, int size)
{
    // One line object is shared by every call and every handle.
    static CString line;
    if (!buffer || size <= 0 || !ReadLine(line)) return false;
    const int length = line.GetLength();
    // A line that does not fit with its terminator returns false, but it has still been read past.
    if (length + 1 > size) return false;
    std::memcpy(buffer, line.GetText(), static_cast<std::size_t>(length) + 1);
    return true;
}

// --- positions -------------------------------------------------------------------------------------------------

bool CFile::Seek(int position) { return m_stream && m_stream->Seek(position); }
bool CFile::SeekRelative(int delta) { return m_stream && m_stream->SeekRelative(delta); }
// -1 when closed, so a closed handle can be told from position 0.
int CFile::Tell() { return m_stream ? m_stream->Tell() : -1; }
int CFile::GetSize() { return m_stream ? m_stream->Size() : 0; }

void CFile::SetSize(int size)
{
    if (m_stream) m_stream->SetSize(size);
}

const void* CFile::Skip(int n)
{
    if (!m_stream) return nullptr;
    // Counts every byte skipped, whether or not a pointer to them is returned.
    m_skipPosition += n;
    // Only a stream that can skip hands back a pointer to the bytes; others are moved on and give
    // null.
    if (m_stream->CanSkip()) return m_stream->Skip(n);
    m_stream->SeekRelative(n);
    return nullptr;
}

void* CFile::DetachBuffer() { return m_stream ? m_stream->DetachBuffer() : nullptr; }

// --- copies ----------------------------------------------------------------------------------------------------

bool CFile::CopyRange(int destination, int source, int count)
{
    // Nothing to do counts as success. Moving toward the end, or a negative count, is refused.
    if (destination == source || count == 0) return true;
    if (destination > source || count < 0 || !m_stream) return false;
    std::vector<std::uint8_t> piece(count < kMovePiece ? count : kMovePiece);
    bool ok = true;
    // Each piece is read before it is written lower down, and later pieces come from still higher
    // offsets, so overlapping ranges copy correctly. For example, count 150000 moves pieces of
    // 65536, 65536 and 18928.
    for (int done = 0; ok && done < count;) {
        const int n = count - done < kMovePiece ? count - done : kMovePiece;
        ok = Seek(source + done) && Read(piece.data(), n) == n && Seek(destination + done) &&
             Write(piece.data(), n) == n;
        done += n;
    }
    return ok;
}

bool CFile::CopyContents(CFile& other, CopyProgress progress)
{
    if (!m_stream || !other.m_stream) return false;
    Seek(0);
    other.Seek(0);
    const int size = GetSize();
    // Progress is reported as 0, then as the fraction done before each piece, then 1 after a full
    // copy. A failed copy never reports 1.
    if (progress) progress(0.0f);
    std::vector<std::uint8_t> piece(PieceSize(size, kCopyPiece));
    bool ok = true;
    for (int remaining = size; ok && remaining > 0;) {
        // Only reached while remaining is above zero, so size is never zero here. For example,
        // 1048576 bytes report 0, 0.5 and then 1.
        if (progress) progress(static_cast<float>(size - remaining) / static_cast<float>(size));
        const int n = remaining < kCopyPiece ? remaining : kCopyPiece;
        ok = Read(piece.data(), n) == n && other.Write(piece.data(), n) == n;
        remaining -= n;
    }
    if (ok && progress) progress(1.0f);
    return ok;
}

bool CFile::CopyTo(const char* destinationPath, int flags, CopyProgress progress)
{
    CFile destination;
    if (!destination.Open(destinationPath, flags | kFileCreate | kFileWrite)) return false;
    const bool copied = CopyContents(destination, progress);
    // The destination is closed even when the copy failed, and a failed close fails the copy too.
    return destination.Close() && copied;
}

bool CFile::ContentEquals(CFile& other)
{
    if (!m_stream || !other.m_stream) return false;
    const int size = GetSize();
    // Sizes are compared before anything is read, so files of different lengths are never rewound
    // or read.
    if (size != other.GetSize()) return false;
    Seek(0);
    other.Seek(0);
    std::vector<std::uint8_t> mine(PieceSize(size, kMovePiece)), theirs(PieceSize(size, kMovePiece));
    bool equal = true;
    // Both files are left at the point where they first differ or at their end.
    for (int done = 0; equal && done < size;) {
        const int n = size - done < kMovePiece ? size - done : kMovePiece;
        equal = Read(mine.data(), n) == n && other.Read(theirs.data(), n) == n &&
                std::memcmp(mine.data(), theirs.data(), n) == 0;
        done += n;
    }
    return equal;
}

bool CopyFileWithProgress(const char* source, int sourceFlags, const char* destination, int destinationFlags,
                          CopyProgress progress)
{
    CFile file;
    // The source is always opened for reading, whatever flags are given, and it closes when this
    // function returns.
    return file.Open(source, sourceFlags | kFileRead) && file.CopyTo(destination, destinationFlags, progress);
}

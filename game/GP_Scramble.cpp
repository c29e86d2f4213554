/*
 * Turns score file bytes into scrambled pairs and back, and loads score files with a verdict on
 * whether a later save may overwrite them. GP_ScrambleBytes splits each plain byte into a byte of
 * kept bits and a byte of moved bits, and XORs each with a key taken from the byte's position.
 * GP_UnscrambleBytes undoes both steps. The file functions read the whole source and replace the
 * target whole. GP_LoadScoreFile passes the read bytes to the caller's take and turns each failure
 * into a logged GP_ScoreFileLoad: unreadable files are left alone, and damaged or oversized ones
 * are copied aside first.
 */
#include "GP_Scramble.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "GP_Log.h"
#include "platform/files.h"
#include "platform/replace_file.h"

namespace {

// Pair i's first byte is XORed with 2*i and its second with 2*i+1, both modulo 256: index 3 gives
// keys 6 and 7, and index 128 wraps to keys 0 and 1.
std::uint8_t PositionKey(std::size_t index) { return static_cast<std::uint8_t>((2 * index) & 0xFF); }

// Only plain bits inside GP_ScrambleMovedBits are looked up, so kept bits never reach the second
// byte, and pairs with a zero plain mask add nothing.
std::uint8_t MoveBits(std::uint8_t plain)
{
    std::uint8_t moved = 0;
    for (const GP_ScrambleBitPair& pair : GP_ScrambleBitTable)
        if (pair.plainMask & plain & GP_ScrambleMovedBits) moved |= pair.storedMask;
    return moved;
}

// This is the inverse of MoveBits: each stored bit found in a pair's stored mask sets that pair's
// plain mask. Bits outside every stored mask are dropped.
std::uint8_t RestoreBits(std::uint8_t stored)
{
    std::uint8_t plain = 0;
    for (const GP_ScrambleBitPair& pair : GP_ScrambleBitTable)
        if (pair.storedMask & stored) plain |= pair.plainMask;
    return plain;
}

// The files scrambled here are the players' own: anything larger than this is not one of them.
constexpr std::size_t kMaxScoreFileBytes = 64u << 20;

// The message uses errno, so errno must still hold the read's failure. Callers get Unreadable, and
// GP_MayWriteOver then refuses a save.
GP_ScoreFileLoad SayUnreadable(const std::string& path)
{
    GP_LogNotice(path + " cannot be read (" + std::strerror(errno) +
                 "); it is kept as it is, and nothing is saved over it until it can be read.");
    return GP_ScoreFileLoad::Unreadable;
}

// A damaged file is kept beside itself before the save that writes over it; one that cannot be kept is not written
// over.
GP_ScoreFileLoad KeepAside(const std::string& path)
{
    const std::string kept = path + ".damaged";
    // If the copy fails, NotKept keeps every save away from the damaged original.
    if (!platform::KeepCopyOfFile(path, kept)) {
        GP_LogNotice(path + " cannot be read and cannot be kept as " + kept + " (" + std::strerror(errno) +
                     "); nothing is saved over it until it can be.");
        return GP_ScoreFileLoad::NotKept;
    }
    GP_LogNotice(path + " cannot be read; it is kept as " + kept + ".");
    return GP_ScoreFileLoad::Kept;
}

}  // namespace

std::string GP_ScrambleBytes(std::string_view plain)
{
    // Each plain byte takes two stored bytes, so 5 plain bytes give 10 stored bytes and an empty
    // input gives an empty output.
    std::string stored(plain.size() * 2, '\0');
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const auto p = static_cast<std::uint8_t>(plain[i]);
        const std::uint8_t k = PositionKey(i);
        // Moved bits are masked out here, so they appear only in the second byte of the pair.
        stored[2 * i] = static_cast<char>((p & GP_ScrambleKeptBits) ^ k);
        stored[2 * i + 1] = static_cast<char>(MoveBits(p) ^ static_cast<std::uint8_t>(k + 1));
    }
    return stored;
}

std::string GP_UnscrambleBytes(std::string_view stored)
{
    // Integer halving drops an odd last byte: 7 stored bytes give 3 plain bytes.
    std::string plain(stored.size() / 2, '\0');
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const std::uint8_t k = PositionKey(i);
        const auto moved =
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(stored[2 * i + 1]) ^ static_cast<std::uint8_t>(k + 1));
        // Removing the key from the first byte gives back the kept bits, and RestoreBits supplies
        // the moved ones.
        plain[i] = static_cast<char>((static_cast<std::uint8_t>(stored[2 * i]) ^ k) | RestoreBits(moved));
    }
    return plain;
}

bool GP_ScrambleFile(const std::string& sourcePath, const std::string& targetPath)
{
    std::string plain;
    // The plain source is capped at kMaxScoreFileBytes. Its scrambled form is twice as long, which
    // is why the unscramble read allows double.
    if (platform::ReadWholeFile(sourcePath, kMaxScoreFileBytes, &plain) != platform::WholeFile::Read) return false;
    return platform::ReplaceFileWhole(targetPath, GP_ScrambleBytes(plain));
}

bool GP_UnscrambleFile(const std::string& sourcePath, const std::string& targetPath)
{
    std::string stored;
    if (platform::ReadWholeFile(sourcePath, kMaxScoreFileBytes * 2, &stored) != platform::WholeFile::Read) return false;
    return platform::ReplaceFileWhole(targetPath, GP_UnscrambleBytes(stored));
}

GP_ScoreFileLoad GP_LoadScoreFile(const std::string& path, std::size_t maxBytes,
                                  const std::function<bool(std::string_view stored)>& take)
{
    std::string stored;
    bool sound = false;
    switch (platform::ReadWholeFile(path, maxBytes, &stored)) {
    case platform::WholeFile::Missing: return GP_ScoreFileLoad::Missing;
    case platform::WholeFile::Unreadable: return SayUnreadable(path);
    // A file over maxBytes leaves sound false and falls through to KeepAside, the same path as
    // damaged content.
    case platform::WholeFile::TooLarge: break;
    // take reports whether the bytes were sound, and a false answer also leads to KeepAside.
    case platform::WholeFile::Read: try { sound = take(stored);
        } catch (const std::bad_alloc&) {
            // An allocation failure inside take sets errno, so the report names the lack of
            // memory, and the file is left in place rather than copied aside.
            errno = ENOMEM;
            return SayUnreadable(path);
        }
    }
    if (sound) return GP_ScoreFileLoad::Sound;
    return KeepAside(path);
}

void GP_SayNotSaved(const std::string& path)
{
    // errno must still hold the failed save's error when this runs.
    GP_LogNotice(path + " could not be saved (" + std::strerror(errno) + "); it keeps what it held before.");
}

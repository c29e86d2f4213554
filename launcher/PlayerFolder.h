// A player's own working folder for an installed game: links to the installed, read-only tree (its programs and
// RESOURCE/), the player's own copy of the menu library's folder (which updates itself in place), the session log
// as a link into the player's state folder, and room for the player's own files (players, top list).
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

namespace launcher {

// Where one player's files go.
struct PlayerPlaces {
    std::filesystem::path installedTree;  // the installed game's folder, never written
    std::filesystem::path gameFolder;     // the player's working folder for the game
    std::filesystem::path stateFolder;    // where the player's session log is kept
};

// A folder that cannot be made or mended; what() names it and why, for the player.
class PlayerFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The menu library's folder, copied for each player rather than linked.
inline constexpr const char* kLibraryFolderName = "TollarineArcade";
// The session log, which the game writes in its working folder.
inline constexpr const char* kSessionLogName = "Exception.log";

// The places of the player whose environment this is: $XDG_DATA_HOME/Velmorine/Game and $XDG_STATE_HOME/Velmorine
// (~/.local/share and ~/.local/state when unset or not absolute).
PlayerPlaces PlayerPlacesFor(const std::filesystem::path& installedTree);

// Makes or mends the player's folder: a missing or wrong link is made again; the player's own files and anything
// that is not a link are kept; the library's copy is made once and made again when the installed one changes.
// Throws PlayerFolderError.
void PreparePlayerFolder(const PlayerPlaces& places);

}  // namespace launcher

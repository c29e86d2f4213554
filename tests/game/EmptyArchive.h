// The smallest archive the game's checks take for whole: no members, its end record, and a comment as its mark.
#pragma once
#include <string>

inline std::string EmptyArchive(const std::string& comment)
{
    std::string record("PK\x05\x06", 4);
    record.append(16, '\0');
    record += static_cast<char>(comment.size());
    record += '\0';
    return record + comment;
}

/*
 * Checks that FileOfTemporary turns a name made by TemporaryNameBeside back into its file, given
 * the same ending. Names by hand show the form it accepts: a non-empty file, then ".tmp.", then
 * two non-empty runs of digits separated by a dot.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/temporary_name.h"

namespace {

// The name a temporary is given leads back to its file; a name that only looks like one does not.
TEST(TemporaryName, TheFileOfATemporaryIsFoundFromItsNameAlone)
{
    const std::string plain = platform::TemporaryNameBeside("Cache/Resources/Spinner.seq16");
    const std::string copy = platform::TemporaryNameBeside("Arcade.dat", ".new");
    EXPECT_EQ(platform::FileOfTemporary(plain), "Cache/Resources/Spinner.seq16");
    EXPECT_EQ(platform::FileOfTemporary(copy, ".new"), "Arcade.dat");
    // A name made with ".new" is not recognized when no ending is given.
    EXPECT_EQ(platform::FileOfTemporary(copy), std::nullopt) << "an ending that is not asked for";
    const struct {
        const char* name;
        std::optional<std::string_view> file;
    } cases[] = {
        {"Arcade.dat.tmp.12.3", "Arcade.dat"},
        {"a.tmp.1.2.tmp.3.4", "a.tmp.1.2"},
        {".tmp.1.2", std::nullopt},
        {"Arcade.dat.tmp.12", std::nullopt},
        {"Arcade.dat.tmp.12.", std::nullopt},
        {"Arcade.dat.tmp..3", std::nullopt},
        {"Arcade.dat.tmp.x.3", std::nullopt},
        {"Arcade.dat.tmp.1.3a", std::nullopt},
        {"Arcade.dat.tmpx.1.3", std::nullopt},
        {"Arcade.dat.temp.1.3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::FileOfTemporary(c.name), c.file) << c.name;
}

}  // namespace

/*
 * Runs the include check on the real source tree and on a small made-up one. The first two tests
 * read docs/ARCHITECTURE.md and hold the includes under src, and the folders the table names,
 * against it. The fixture writes its tree to a temporary folder, so that allowed and forbidden
 * includes can be compared with an exact list of findings; the last test asks folderOf alone.
 */
#include "include_direction.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace orvanti::layering {
namespace {

namespace fs = std::filesystem;

// The environment variable wins over the path built in at compile time, and an empty value counts
// as unset.
fs::path sourceDir()
{
    const char* env = std::getenv("ORVANTI_SOURCE_DIR");
    return env && *env ? fs::path(env) : fs::path(ORVANTI_SOURCE_DIR);
}

// A file that cannot be opened gives an empty string, which yields an empty table and so meets the
// ASSERT in the first test.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lines(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& s : items)
        out += "\n  " + s;
    return out;
}

TEST(IncludeDirection, EveryIncludeRunsTheWayTheMapAllows)
{
    const IncludeTable table = readIncludeTable(readFile(sourceDir() / "docs/ARCHITECTURE.md"));
    ASSERT_FALSE(table.empty()) << "docs/ARCHITECTURE.md has no include table";
    const std::vector<std::string> wrong = wrongWayIncludes(sourceDir() / "src", table);
    EXPECT_TRUE(wrong.empty()) << "Includes the code map does not allow:" << lines(wrong);
}

TEST(IncludeDirection, TheMapNamesOnlyFoldersThatExist)
{
    const IncludeTable table = readIncludeTable(readFile(sourceDir() / "docs/ARCHITECTURE.md"));
    for (const auto& [folder, others] : table) {
        EXPECT_TRUE(fs::exists(sourceDir() / "src" / folder)) << folder;
        for (const std::string& other : others)
            EXPECT_EQ(table.count(other), 1u) << folder << " may include " << other << ", which has no row";
    }
}

// A small tree with one include of each kind, so the check is seen to catch what it is for.
class IncludeDirectionTree : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The random number keeps runs that go on at the same time out of each other's folder.
        _root = fs::temp_directory_path() / ("include_direction_" + std::to_string(std::random_device{}()));
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }

    void write(const std::string& path, const std::string& text)
    {
        fs::create_directories((_root / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is written before
        // the tree is searched.
        std::ofstream(_root / path) << text;
    }

    fs::path _root;
};

TEST_F(IncludeDirectionTree, FindsIncludesThatRunTheWrongWayAndFilesNoRowHolds)
{
    const IncludeTable table = readIncludeTable("## Who may include whom\n"
                                                "| Folder | May include |\n"
                                                "| --- | --- |\n"
                                                "| `engine` | nothing of ours |\n"
                                                "| `ui` | `engine` |\n"
                                                "| `ui/widgets/board` | `ui`, `engine` |\n"
                                                "## Elsewhere\n"
                                                "| `stray` | `ui` |\n");
    // The header, the separator and the row under Elsewhere are left out; engine, ui and
    // ui/widgets/board remain.
    ASSERT_EQ(table.size(), 3u);
    write("engine/rules.h", "#pragma once\n");
    write("engine/rules.cpp", "#include \"engine/rules.h\"\n#include \"ui/screen.h\"\n#include <vector>\n");
    write("ui/screen.h", "#include \"engine/rules.h\"\n#include \"screen.moc\"\n");
    write("ui/screen.cpp", "#include \"ui/widgets/board/board.h\"\n");
    write("ui/widgets/board/board.h", "  #  include \"ui/screen.h\"\n#include \"engine/rules.h\"\n");
    write("tools/x.cpp", "#include \"engine/rules.h\"\n");

    // Listed in path order. The includes of vector and screen.moc are passed over, the first for
    // its angle brackets, the second because no such file exists under the root. ui/screen.cpp is
    // listed although the board folder lies inside ui, since ui's row allows only engine.
    const std::vector<std::string> expected = {
        "engine/rules.cpp:2 includes ui/screen.h",
        "tools/x.cpp: in no folder of the table",
        "ui/screen.cpp:1 includes ui/widgets/board/board.h",
    };
    EXPECT_EQ(wrongWayIncludes(_root, table), expected);
}

TEST(IncludeDirection, AFileBelongsToTheLongestFolderHoldingIt)
{
    const IncludeTable table = {{"ui", {}}, {"ui/kit", {}}, {"main.cpp", {}}};
    struct Case
    {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {
        {"ui/kit/chip.h", "ui/kit"}, {"ui/kitchen/x.h", "ui"}, {"ui/a.h", "ui"},
        {"main.cpp", "main.cpp"},    {"uix/a.h", ""},          {"engine/a.h", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(folderOf(table, c.path), c.folder) << c.path;
}

} // namespace
} // namespace orvanti::layering

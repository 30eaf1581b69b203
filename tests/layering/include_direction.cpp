/*
 * Reads from a Markdown table which source folder may include which, then walks a source tree and
 * lists the includes that break it. readIncludeTable builds the table, folderOf places a path in
 * it, and wrongWayIncludes uses folderOf on both ends of a quoted include. The search works line
 * by line on the text, without a preprocessor, so an include inside an inactive #if counts too.
 */
#include "include_direction.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace orvanti::layering {

namespace {

std::vector<std::string> backticked(const std::string& cell)
{
    std::vector<std::string> names;
    static const std::regex name("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

bool isSource(const std::filesystem::path& p)
{
    return p.extension() == ".h" || p.extension() == ".cpp";
}

} // namespace

IncludeTable readIncludeTable(const std::string& markdown)
{
    IncludeTable table;
    std::istringstream in(markdown);
    std::string line;
    bool inSection = false;
    // A header or separator row falls out when its first cell is not in backticks; the greedy
    // second group runs to the last bar.
    static const std::regex row(R"(^\|\s*`([^`]+)`\s*\|(.*)\|\s*$)");
    while (std::getline(in, line)) {
        // Another heading of the same level closes the section; a ### heading leaves it open.
        if (line.rfind("## ", 0) == 0)
            inSection = line == "## Who may include whom";
        std::smatch m;
        if (!inSection || !std::regex_match(line, m, row))
            continue;
        const std::vector<std::string> others = backticked(m[2]);
        table[m[1]] = std::set<std::string>(others.begin(), others.end());
    }
    return table;
}

std::string folderOf(const IncludeTable& table, const std::string& path)
{
    std::string best;
    for (const auto& [folder, others] : table) {
        // The slash keeps ui/kitchen/x.h out of ui/kit, and the equality lets a row name a single
        // file such as main.cpp.
        const bool holds = path == folder || path.rfind(folder + "/", 0) == 0;
        if (holds && folder.size() > best.size())
            best = folder;
    }
    return best;
}

std::vector<std::string> wrongWayIncludes(const std::filesystem::path& srcRoot, const IncludeTable& table)
{
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(srcRoot)) {
        if (e.is_regular_file() && isSource(e.path()))
            files.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting gives the findings a stable one.
    std::sort(files.begin(), files.end());
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    for (const fs::path& file : files) {
        const std::string path = fs::relative(file, srcRoot).generic_string();
        const std::string own = folderOf(table, path);
        if (own.empty()) {
            found.push_back(path + ": in no folder of the table");
            continue;
        }
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            const std::string target = m[1];
            // Rooted at src/ or beside the file (a moc file, a header of the same folder).
            if (!fs::exists(srcRoot / target))
                continue;
            const std::string theirs = folderOf(table, target);
            // A target that no row holds gives an empty name, which no row read from the map can
            // list, so it is reported as well.
            if (theirs != own && table.at(own).count(theirs) == 0)
                found.push_back(path + ":" + std::to_string(number) + " includes " + target);
        }
    }
    return found;
}

} // namespace orvanti::layering

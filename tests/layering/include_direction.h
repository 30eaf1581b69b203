#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvanti::layering {

// Which folder under src/ may include which: folder -> the other folders it may include. A
// folder always includes itself; a file belongs to the longest folder its path starts with.
using IncludeTable = std::map<std::string, std::set<std::string>>;

// The table written in the code map's "Who may include whom" section: each row
// "| `folder` | `other`, `other` |"; a row without names allows no other folder.
IncludeTable readIncludeTable(const std::string& markdown);

// The folder of the table a path under src/ belongs to ("ui/kit/chip.h" -> "ui/kit"), or "" when
// no row holds it.
std::string folderOf(const IncludeTable& table, const std::string& path);

// "ui/kit/chip.h:3 includes ui/controllers/game_controller.h" for each include of a file under
// `srcRoot` that reaches a folder its own folder may not include, and "ui/new/x.h: in no folder
// of the table" for a source the table does not place.
std::vector<std::string> wrongWayIncludes(const std::filesystem::path& srcRoot, const IncludeTable& table);

} // namespace orvanti::layering

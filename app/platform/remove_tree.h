#pragma once
// Removal of a folder tree relative to an open parent folder, without ever following a
// symbolic link: a link inside the tree is removed as a link, never what it points to.
#include <string>
#include <vector>

namespace varnholt::platform {

/// The names in the folder open as `folderFD`, "." and ".." left out; the descriptor stays
/// open. A folder that cannot be listed gives no names.
std::vector<std::string> entryNames(int folderFD);

/// Removes the entry `name` of the folder open as `parentFD` together with everything
/// below it. A file or link is unlinked; a folder is emptied first. Returns whether the
/// entry is gone; a part that could not be removed is left in place.
bool removeTreeAt(int parentFD, const char* name);

}  // namespace varnholt::platform

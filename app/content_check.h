// The launch check of the content files that scenes reach only through a
// name: fonts, materials (with the pictures they draw from), pictures and
// models. Each is read as the game would read it, without building
// anything, so a broken one stops the launch with a line naming the file
// instead of a game with no text or magenta animals.
#pragma once

#include <filesystem>
#include <string>

namespace hs {

// The first fault found, in one line naming the file; "" when all is well.
std::string check_content_files(const std::filesystem::path& content);

}  // namespace hs

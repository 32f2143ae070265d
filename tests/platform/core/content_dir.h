// A temporary content folder that tests write scene and template files into.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace hs::test {

class ContentDir {
 public:
  ContentDir() {
    // mkdtemp writes the unique name over the six X characters, so it needs a string it may
    // change.
    std::string pattern = (std::filesystem::temp_directory_path() / "hs-content-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  ~ContentDir() {
    // With an error code, remove_all reports a failed removal without throwing from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& root() const { return root_; }
  void write(const std::string& rel, const std::string& text) const {
    auto p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so a loader can read the file
    // straight away.
    std::ofstream(p) << text;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace hs::test

// A temporary content folder that tests write scene and template files into.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace hs::test {

class ContentDir : public TempDir {
 public:
  ContentDir() : TempDir("hs-content") {}
  const std::filesystem::path& root() const { return path(); }
  void write(const std::string& rel, const std::string& text) const {
    auto p = path() / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
};

}  // namespace hs::test

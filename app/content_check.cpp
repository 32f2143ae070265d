#include "app/content_check.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/render/image_file.h"
#include "platform/render/material_library.h"
#include "platform/render/model_file.h"
#include "platform/ui/font_face.h"
#include "platform/ui/text_label.h"

namespace hs {

namespace fs = std::filesystem;

namespace {

// The files of one content folder whose names end in `suffix`, sorted so
// that the first fault named is the same on every machine.
std::vector<fs::path> files_in(const fs::path& folder, std::string_view suffix, bool recursive = false) {
  std::vector<fs::path> out;
  std::error_code ec;
  auto take = [&](const fs::directory_entry& e) {
    if (e.is_regular_file(ec) && e.path().filename().string().ends_with(suffix)) out.push_back(e.path());
  };
  if (recursive) {
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      take(*it);
  } else {
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      take(*it);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string content_path(const fs::path& file, const fs::path& content) {
  return file.lexically_relative(content).generic_string();
}

}  // namespace

std::string check_content_files(const fs::path& content) {
  // Each check reads one file and returns its fault or "".
  std::vector<std::function<std::string()>> checks;
  // Every text of the game is drawn in the default font.
  std::vector<fs::path> fonts = files_in(content / "fonts", ".ttf");
  const fs::path default_font = content / TextLabel::kDefaultFont;
  if (std::find(fonts.begin(), fonts.end(), default_font) == fonts.end()) fonts.insert(fonts.begin(), default_font);
  for (const fs::path& file : fonts)
    checks.emplace_back([file, &content] {
      std::string error;
      return FontFace::load(file, error) ? std::string() : "font " + content_path(file, content) +
                                                               " is missing or broken: " + error;
    });
  for (const fs::path& file : files_in(content, ".png", true))
    checks.emplace_back([file, &content] {
      ScreenImage picture;
      const std::string error = read_image(file, picture);
      return error.empty() ? error : "picture " + content_path(file, content) + " is broken: " + error;
    });
  for (const fs::path& file : files_in(content / "materials", ".json"))
    checks.emplace_back([file, &content] {
      std::string error;
      return MaterialLibrary::load(content, file.stem().string(), error)
                 ? std::string()
                 : "material " + content_path(file, content) + " is broken: " + error;
    });
  for (const fs::path& file : files_in(content / "models", ".model.json"))
    checks.emplace_back([file, &content] {
      std::string error;
      return ModelLibrary::load(content, content_path(file, content), error)
                 ? std::string()
                 : "model " + content_path(file, content) + " is broken: " + error;
    });

  // The files are many (the models alone some megabytes of text): a few
  // threads share them so the launch is not held up. The fault reported is
  // the first in the list's order, whichever thread found it.
  std::vector<std::string> faults(checks.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < checks.size();) faults[i] = checks[i]();
  };
  std::vector<std::thread> helpers;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  try {
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No threads to be had: this one does it all.
  }
  work();
  for (std::thread& t : helpers) t.join();
  for (const std::string& fault : faults)
    if (!fault.empty()) return fault;
  return {};
}

}  // namespace hs

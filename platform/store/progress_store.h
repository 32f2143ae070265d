// The progress store: the player's saved progress as named 32-bit integers
// in one file on disk. It owns that file: opening it (and creating it and its
// folders when absent), moving a damaged or foreign file aside so a fresh
// store can start without losing the old bytes, and keeping every
// acknowledged write safe if the game process dies right after it. When the
// file cannot be used at all (locked, read-only, unreachable), the store says
// so in one line on stderr and keeps working in memory for the session; when
// it can still be read (read-only, or a disk too full to open it for
// writing) the session starts from the saved progress, and the line says
// that new progress will not be saved.
// While open, a store holds its file exclusively: a second store on the same
// file (another copy of the game) finds it locked and works in memory, and
// other programs cannot read the file until the store closes.
// Reads are cheap enough to make several times per frame.
//
// All methods may be called from any thread; calls are serialised inside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hs {

inline constexpr std::string_view kStoreFileName = "progress.db";

// Why progress made now would be lost when the game exits.
enum class NotSaving {
  kNo,            // the store is saving to its file
  kReadOnly,      // the file or its folder cannot be written
  kDiskFull,      // the disk has no room left for it
  kNewerVersion,  // the file was written by a newer version of the game
  kInUse,         // another copy of the game holds the file
  kOther,         // the file cannot be used for another reason
};

class ProgressStore {
 public:
  // Opens (creating when absent, with parent directories) the store file.
  // A file that is not a valid store (a few bytes long, damaged, another
  // program's) is reported in one line on stderr,
  // renamed to "<file>.corrupt-<timestamp>[-N]" (never deleted, never
  // overwriting an earlier one) and a fresh store is started in its place.
  // Each row carries a checksum: a row that fails it is reported in one
  // line and set aside (kept in the file's set_aside table), so a damaged
  // key reads 0 rather than passing for another key. A store of the first
  // layout, without checksums, is given them on opening.
  // While the store saves, a file "<file>.room" keeps some room for it on
  // its disk; a write that finds the disk full uses that room.
  // Returns nullptr only if not even an in-memory store can be started.
  static std::unique_ptr<ProgressStore> open(const std::filesystem::path& file);

  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;
  ~ProgressStore();

  // An absent key reads 0. Keys are compared byte for byte (case-sensitive).
  int32_t read_int(std::string_view key) const;
  // Once this returns, the value survives the process being killed.
  void write_int(std::string_view key, int32_t value);
  // Forces everything written so far onto the device (power-loss safe).
  void flush();
  // Every key present, sorted by key (bytewise).
  std::vector<std::pair<std::string, int32_t>> all() const;

  const std::filesystem::path& path() const;
  // False once the store fell back to memory: progress made from then on is
  // lost when the game exits (the reason was reported on stderr).
  bool persistent() const;
  // The reason, for telling the player; kNo while persistent().
  NotSaving not_saving() const;

 private:
  struct Impl;
  explicit ProgressStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// $XDG_DATA_HOME/huntscope when XDG_DATA_HOME holds an absolute path, else
// $HOME/.local/share/huntscope (the home folder comes from the user database
// when HOME is unset or empty).
std::filesystem::path default_data_dir();
// The folder of files the game can make again (navigation meshes):
// $XDG_CACHE_HOME/huntscope when XDG_CACHE_HOME holds an absolute path, else
// $HOME/.cache/huntscope. Never the data folder: a cache that fills a small
// disk must not cost the player's saves.
std::filesystem::path default_cache_dir();

}  // namespace hs

// A small disk of its own for a test: a tmpfs of a chosen size mounted on a
// fresh folder, inside a mount namespace private to the test process (and
// the children it starts), so nothing is left mounted on the machine when
// the test ends, however it ends. As root (CI) that needs nothing more; as
// another user the process first becomes root of a user namespace of its
// own. A disk can be made read-only after it is filled: a read-only mount
// refuses writes even to the superuser, which file modes do not.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

namespace hs::test {

class SmallDisk {
 public:
  // Mounts a tmpfs of `bytes` bytes. Null, with `why` set, when the kernel
  // refuses: the caller skips and says why.
  static std::unique_ptr<SmallDisk> make(size_t bytes, std::string& why) {
    if (!private_mounts(why)) return nullptr;
    auto disk = std::make_unique<SmallDisk>();
    const std::string size = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", disk->folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0) {
      why = std::string("the kernel refuses to mount a tmpfs here: ") + std::strerror(errno);
      return nullptr;
    }
    disk->mounted_ = true;
    return disk;
  }

  SmallDisk() = default;
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
    if (mounted_) umount2(folder_.path().c_str(), MNT_DETACH);
  }

  const std::filesystem::path& path() const { return folder_.path(); }

  // From now on nothing on it can be changed, by anyone.
  bool make_read_only(std::string& why) {
    if (mount(nullptr, path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0)
      return true;
    why = std::string("cannot remount the test's tmpfs read-only: ") + std::strerror(errno);
    return false;
  }

  // Writes a file as large as the disk will take; what is left is less than
  // a block.
  void fill(const std::string& name = "filler") const {
    std::ofstream out(path() / name, std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
    out.close();
    // Byte by byte into the last part block.
    const int fd = ::open((path() / (name + ".tail")).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
      while (::write(fd, "x", 1) == 1) {
      }
      ::close(fd);
    }
  }

 private:
  static bool private_mounts(std::string& why) {
    static int done = -1;
    static std::string reason;
    if (done < 0) done = enter_private_mounts(reason) ? 1 : 0;
    why = reason;
    return done == 1;
  }

  static bool write_file(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
  }

  static bool enter_private_mounts(std::string& why) {
    if (unshare(CLONE_NEWNS) != 0) {
      const int as_root = errno;
      const uid_t uid = getuid();
      const gid_t gid = getgid();
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        why = std::string("the kernel gives this process no mount namespace: ") + std::strerror(as_root) +
              ", and no user namespace: " + std::strerror(errno);
        return false;
      }
      write_file("/proc/self/setgroups", "deny");
      if (!write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
          !write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
        why = "cannot map this user into its own user namespace";
        return false;
      }
    }
    // Mounts made from here on stay in this namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why = std::string("cannot make the mounts private: ") + std::strerror(errno);
      return false;
    }
    return true;
  }

  TempDir folder_{"huntscope-small-disk"};
  bool mounted_ = false;
};

}  // namespace hs::test

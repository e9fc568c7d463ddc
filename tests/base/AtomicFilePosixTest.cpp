// What a save does with the system's own file properties: a full disk, file
// modes and the umask, symbolic links. These exist as such on POSIX systems
// only; the Windows check leaves this program out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/AtomicFile.h"
#include "base/AtomicFileFixture.h"
#include "base/AtomicFileTesting.h"
#include "files/FileCommands.h"
#include "files/ParameterFile.h"
#include "support/HostDouble.h"
#include "support/ImageFixture.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A small file system of its own, unmounted whatever happens.
class TSmallTmpfs {
 public:
  explicit TSmallTmpfs(const fs::path& at) : at_(at) {
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~TSmallTmpfs() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  TSmallTmpfs(const TSmallTmpfs&) = delete;
  TSmallTmpfs& operator=(const TSmallTmpfs&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// Fills the file system that holds `folder` to the last byte.
void FillUp(const fs::path& folder) {
  const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  const std::vector<char> block(4096, 'x');
  // Bounded: 64 KiB take 16 blocks, then single bytes for what is left.
  for (int i = 0; i < 64 && ::write(fd, block.data(), block.size()) > 0; ++i) {
  }
  for (int i = 0; i < 8192 && ::write(fd, block.data(), 1) == 1; ++i) {
  }
  ::close(fd);
}

TEST(AtomicFile, AFullDiskFailsTheSaveAndKeepsTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TTempDir dir;
  const TSmallTmpfs tmpfs(dir.Path());
  if (!tmpfs.Mounted()) GTEST_SKIP() << "tmpfs mount refused: " << std::strerror(errno);
  const fs::path target = dir.Path() / "set.T61";
  const auto old = Bytes(kParameterFileSize, 1);
  ASSERT_EQ(WriteFileAtomically(target.string(), old), TWriteResult::written);
  FillUp(dir.Path());

  EXPECT_EQ(WriteFileAtomically(target.string(), Bytes(kParameterFileSize, 2)),
            TWriteResult::failed);
  EXPECT_EQ(ReadSmallFile(target.string(), 4096), old);
  EXPECT_EQ(FilesIn(dir.Path()).size(), 2u);  // the set and the filler
}

fs::perms Mode(const fs::path& path) {
  return fs::symlink_status(path).permissions() & fs::perms::mask;
}

// Sets the process's umask for as long as it lives.
class TUmask {
 public:
  explicit TUmask(mode_t mask) : old_(::umask(mask)) {}
  ~TUmask() { ::umask(old_); }
  TUmask(const TUmask&) = delete;
  TUmask& operator=(const TUmask&) = delete;

 private:
  mode_t old_;
};

TEST(AtomicFile, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
  using P = fs::perms;
  TTempDir dir;
  const TUmask umask(027);
  const struct {
    const char* what;
    std::optional<P> before;  // nothing: no file yet
    std::optional<P> asked;
    P after;
  } cases[] = {
      {"new file", std::nullopt, std::nullopt, P::owner_read | P::owner_write | P::group_read},
      {"kept narrow", P::owner_read | P::owner_write, std::nullopt, P::owner_read | P::owner_write},
      {"kept wide", P::all, std::nullopt, P::all},
      {"read-only (for root too)", P::owner_read, std::nullopt, P::owner_read},
      {"asked for, new", std::nullopt, P::owner_read | P::owner_write,
       P::owner_read | P::owner_write},
      {"asked for, over a wider one", P::all, P::owner_read | P::owner_write,
       P::owner_read | P::owner_write},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File(std::string(c.what) + ".T61");
    if (c.before) {
      ASSERT_EQ(WriteFileAtomically(path, "old"), TWriteResult::written);
      fs::permissions(path, *c.before);
    }
    const TWriteResult result = WriteFileAtomically(path, "new", c.asked);
    if (c.before == P::owner_read) {
      EXPECT_EQ(result, TWriteResult::readOnly);
      EXPECT_EQ(ReadText(path), "old");
      continue;
    }
    ASSERT_EQ(result, TWriteResult::written);
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(Mode(path), c.after);
  }
}

TEST(AtomicFile, ASaveThroughASymbolicLinkReplacesTheFileItPointsToAndKeepsTheLink) {
  TTempDir dir;
  fs::create_directory(dir.Path() / "sets");
  const fs::path target = dir.Path() / "sets" / "set.T61";
  ASSERT_EQ(WriteFileAtomically(target.string(), "old"), TWriteResult::written);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("sets/set.T61", dir.Path() / "relative.T61");
  fs::create_symlink(dir.Path() / "relative.T61", dir.Path() / "chain.T61");
  fs::create_symlink(dir.Path() / "sets" / "later.T61", dir.Path() / "dangling.T61");
  fs::create_symlink("loop.T61", dir.Path() / "loop.T61");

  for (const char* link : {"relative.T61", "chain.T61"}) {
    SCOPED_TRACE(link);
    ASSERT_EQ(WriteFileAtomically(dir.File(link), std::string("via ") + link),
              TWriteResult::written);
    EXPECT_TRUE(fs::is_symlink(dir.File(link)));
    EXPECT_EQ(ReadText(target.string()), std::string("via ") + link);
    EXPECT_EQ(Mode(target), fs::perms::owner_read | fs::perms::owner_write);
  }
  ASSERT_EQ(WriteFileAtomically(dir.File("dangling.T61"), "first"), TWriteResult::written);
  EXPECT_TRUE(fs::is_symlink(dir.File("dangling.T61")));
  EXPECT_EQ(ReadText(dir.File("sets/later.T61")), "first");

  EXPECT_EQ(WriteFileAtomically(dir.File("loop.T61"), "never"), TWriteResult::failed);
  // No temporary left beside any of them.
  EXPECT_EQ(FilesIn(dir.Path()).size(), 5u);
  EXPECT_EQ(FilesIn(dir.Path() / "sets").size(), 2u);
}

// A save names a file: a target that is something else (which a save would
// turn into a file, or never write at all) or that its mode keeps read-only is
// refused with the reason and left as it was, also for root.
TEST(AtomicFile, ATargetThatIsNoWritableFileIsRefusedAndLeftAsItIs) {
  TTempDir dir;
  fs::create_directory(dir.Path() / "folder");
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  ASSERT_EQ(WriteFileAtomically(dir.File("kept.T61"), "old"), TWriteResult::written);
  fs::permissions(dir.File("kept.T61"), fs::perms::owner_read | fs::perms::group_read);
  fs::create_symlink("pipe", dir.Path() / "to-pipe");
  const struct {
    std::string path;
    fs::file_type type;
    std::string reason;
  } cases[] = {
      {dir.File("folder"), fs::file_type::directory, " is a folder, not a file"},
      {dir.File("pipe"), fs::file_type::fifo, " is a pipe, not a file"},
      {dir.File("to-pipe"), fs::file_type::fifo, " is a pipe, not a file"},
      {"/dev/full", fs::file_type::character, " is a device, not a file"},
      {dir.File("kept.T61"), fs::file_type::regular, " is read-only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (!fs::exists(c.path)) continue;  // a system without /dev/full
    ASSERT_TRUE(RefusedTarget(c.path));
    EXPECT_EQ(RefusedTarget(c.path)->rfind(c.path + c.reason, 0), 0u) << *RefusedTarget(c.path);
    EXPECT_EQ(WriteFileAtomically(c.path, "new"), TWriteResult::readOnly);
    EXPECT_EQ(ReadOnlyText(c.path), *RefusedTarget(c.path));
    EXPECT_EQ(fs::status(c.path).type(), c.type);
  }
  EXPECT_EQ(ReadText(dir.File("kept.T61")), "old");
  EXPECT_EQ(RefusedTarget(dir.File("new.T61")), std::nullopt);
  EXPECT_EQ(FilesIn(dir.Path()).size(), 4u);  // no temporary beside any of them
}

// Reading a pipe or a device for a small file never waits for a writer.
TEST(AtomicFile, ReadingAPipeOrAFolderGivesNothingAtOnce) {
  TTempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  EXPECT_EQ(ReadFileStart(dir.File("pipe"), 16), std::nullopt);
  EXPECT_EQ(ReadSmallFile(dir.File("pipe"), 16), std::nullopt);
  EXPECT_EQ(ReadFileStart(dir.Path().string(), 16), std::nullopt);
  ASSERT_EQ(WriteFileAtomically(dir.File("small"), "0123456789"), TWriteResult::written);
  EXPECT_EQ(ReadFileStart(dir.File("small"), 4), "0123");
  EXPECT_EQ(ReadSmallFile(dir.File("small"), 9), std::nullopt);
  EXPECT_EQ(ReadSmallFile(dir.File("small"), 10)->size(), 10u);
}

}  // namespace

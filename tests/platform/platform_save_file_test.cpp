// All-or-nothing writes through POSIX calls: a file is replaced whole or
// left as it was, with the permissions a new file gets, and no temporary
// file is left beside it.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "import/Import.h"
#include "platform/SaveFile.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

mode_t PermissionsOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

class SaveFile : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("orvel-save-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }

  // What the folder holds, by name, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

TEST_F(SaveFile, WritesAllItsPiecesAndLeavesOnlyTheFile) {
  const fs::path target = folder_ / "out.csv";
  std::string expected;
  orvel::SaveFileAtomically(target.string(), [&](const orvel::TTextSink& write) {
    for (int i = 0; i < 1000; ++i) {
      const std::string line = std::to_string(i) + ",1.5\n";
      expected += line;
      write(line);
    }
    write("");  // an empty piece is no error
  });
  EXPECT_EQ(ReadAll(target), expected);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
}

// A failure half-way (the report's drawing throws, the disk fills) leaves the
// old file whole, and the temporary file that held the half is gone.
TEST_F(SaveFile, AFailureHalfWayLeavesTheOldFileAndNoTemporary) {
  const fs::path target = folder_ / "report.html";
  WriteText(target, "the old report");
  ::chmod(target.c_str(), 0640);
  const struct stat before = [&] {
    struct stat info {};
    ::stat(target.c_str(), &info);
    return info;
  }();

  EXPECT_THROW(orvel::SaveFileAtomically(target.string(),
                                         [](const orvel::TTextSink& write) {
                                           write("the first half of the new report");
                                           throw orvel::TFileError("the drawing failed");
                                         }),
               orvel::TFileError);

  EXPECT_EQ(ReadAll(target), "the old report");
  EXPECT_EQ(Entries(), std::vector<std::string>{"report.html"});
  struct stat after {};
  ::stat(target.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the old file was replaced";
  EXPECT_EQ(PermissionsOf(target), 0640u);
}

// The disk fills while the new file is written: the system's reason, the
// old file whole and no temporary file. A small file system of its own
// needs root to mount.
TEST_F(SaveFile, ADiskThatFillsHalfWayKeepsTheOldFile) {
  const fs::path disk = folder_ / "disk";
  fs::create_directory(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a small file system needs root";
  const fs::path target = disk / "paths.csv";
  WriteText(target, "the old paths\n");
  try {
    orvel::SaveFileAtomically(target.string(), [](const orvel::TTextSink& write) {
      const std::string line(1000, '7');
      for (int i = 0; i < 200; ++i) write(line);
    });
    ADD_FAILURE() << "200 kB went onto a 64 kB disk";
  } catch (const orvel::TFileError& e) {
    EXPECT_STREQ(e.what(),
                 ("Cannot write \"" + target.string() + "\": No space left on device").c_str());
  }
  EXPECT_EQ(ReadAll(target), "the old paths\n");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(disk))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"paths.csv"});
  ::umount2(disk.c_str(), MNT_DETACH);
}

TEST_F(SaveFile, AFullDeviceSaysWhyAndTheFolderKeepsNothingNew) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // A device is written in place, so its failure comes from the write.
  try {
    orvel::SaveFileAtomically("/dev/full", std::string(100000, 'x'));
    ADD_FAILURE() << "writing /dev/full succeeded";
  } catch (const orvel::TFileError& e) {
    EXPECT_STREQ(e.what(), "Cannot write \"/dev/full\": No space left on device");
  }
}

// A new file gets 0666 less the umask, as any new file; an existing one
// keeps its own permission bits when it is replaced.
TEST_F(SaveFile, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirBits) {
  const struct {
    const char* Name;
    mode_t Umask;
    std::optional<mode_t> Existing;  // the old file's bits; none: a new file
    mode_t Expected;
  } cases[] = {
      {"new-022", 022, std::nullopt, 0644}, {"new-077", 077, std::nullopt, 0600},
      {"new-002", 002, std::nullopt, 0664}, {"old-600", 022, 0600, 0600},
      {"old-664", 077, 0664, 0664},
  };
  for (const auto& c : cases) {
    const fs::path target = folder_ / c.Name;
    if (c.Existing) {
      WriteText(target, "old");
      ::chmod(target.c_str(), *c.Existing);
    }
    const mode_t previous = ::umask(c.Umask);
    orvel::SaveFileAtomically(target.string(), "new");
    ::umask(previous);
    EXPECT_EQ(ReadAll(target), "new") << c.Name;
    EXPECT_EQ(PermissionsOf(target), c.Expected)
        << c.Name << ": " << std::oct << PermissionsOf(target);
  }
  EXPECT_EQ(Entries().size(), std::size(cases)) << "a temporary file was left behind";
}

// A symbolic link keeps pointing at its file, which gets the new text.
TEST_F(SaveFile, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
  const fs::path real = folder_ / "real.csv";
  const fs::path link = folder_ / "link.csv";
  WriteText(real, "old");
  fs::create_symlink(real.filename(), link);

  orvel::SaveFileAtomically(link.string(), "new");

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(real), "new");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"link.csv", "real.csv"}));
}

// A folder that takes no new files: the reason is found before anything is
// written, and the old file is untouched. Root may write anywhere, so the
// case needs another user.
TEST_F(SaveFile, AFolderThatTakesNoNewFilesIsRefusedAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const fs::path target = folder_ / "out.csv";
  WriteText(target, "old");
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  try {
    orvel::SaveFileAtomically(target.string(), "new");
    ADD_FAILURE() << "the write succeeded";
  } catch (const orvel::TFileError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("Cannot write \"" + target.string() + "\": the folder ", 0), 0u)
        << message;
  }
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
}

}  // namespace

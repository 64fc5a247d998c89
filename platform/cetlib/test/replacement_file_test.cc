/*
 * Tests cet::same_file and cet::replacement_file on real files, in folders made under the working
 * directory. Each test starts from a fresh folder that holds only old.txt, writes through
 * temporary_name(), and then checks both the file's content and the folder's listing. The listing
 * proves that no temporary file is left behind after a commit, a discard, a destructor or a
 * failure.
 */
#include "cetlib/replacement_file.h"
#include "cetlib_except/exception.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Read(std::string const& path) {
  std::ifstream in{path, std::ios::binary};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(std::string const& path, std::string const& text) {
  std::ofstream{path, std::ios::binary} << text;
}

/// A fresh folder holding "old.txt" with the text "previous".
std::string FreshFolder(std::string const& name) {
  // Removes what an earlier run left behind, so that listings start from just old.txt.
  fs::remove_all(name);
  fs::create_directory(name);
  Write(name + "/old.txt", "previous");
  return name;
}

/// The files of `folder`, by name.
std::vector<std::string> FilesIn(std::string const& folder) {
  std::vector<std::string> names;
  for (auto const& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Sorted because directory order is unspecified, which lets listings be compared as vectors.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SameFile, TellsNamesOfOneFileFromNamesOfTwo) {
  std::string const folder = FreshFolder("same_file");
  fs::create_directory(folder + "/sub");
  fs::create_hard_link(folder + "/old.txt", folder + "/hard.txt");
  fs::create_symlink("old.txt", folder + "/soft.txt");
  fs::create_directory_symlink("sub", folder + "/linked");
  Write(folder + "/other.txt", "previous");
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // Paths that exist are compared as files, so hard and symbolic links match and other.txt does
  // not. Paths that do not exist are compared by their resolved absolute form: linked/new.txt
  // resolves through the folder link to sub/new.txt. One path existing and the other not is false,
  // and so is an empty name.
  std::vector<Case> const cases{
      {folder + "/old.txt", folder + "/old.txt", true},
      {folder + "/old.txt", folder + "/sub/../old.txt", true},
      {folder + "/old.txt", fs::absolute(folder + "/old.txt").string(), true},
      {folder + "/old.txt", folder + "/hard.txt", true},
      {folder + "/old.txt", folder + "/soft.txt", true},
      {folder + "/old.txt", folder + "/other.txt", false}, // same content, another file
      {folder + "/new.txt", folder + "/./new.txt", true},  // neither exists: the same path
      {folder + "/sub/new.txt", folder + "/linked/new.txt", true},
      {folder + "/new.txt", folder + "/sub/new.txt", false},
      {folder + "/old.txt", folder + "/new.txt", false},
      {"", "", false},
  };
  for (Case const& c : cases)
    EXPECT_EQ(cet::same_file(c.a, c.b), c.same) << c.a << " and " << c.b;
}

TEST(ReplacementFile, ReplacesTheFinalNameOnlyOnCommitKeepingItsPermissions) {
  std::string const folder = FreshFolder("replacement_commit");
  // Permissions no umask gives a new file.
  fs::permissions(folder + "/old.txt",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  cet::replacement_file file{folder + "/old.txt"};
  // The temporary file sits beside the target, so the rename in commit stays within one file
  // system.
  EXPECT_EQ(fs::path{file.temporary_name()}.parent_path(), fs::path{folder});
  Write(file.temporary_name(), "new");
  EXPECT_EQ(Read(folder + "/old.txt"), "previous");
  file.commit();
  EXPECT_EQ(Read(folder + "/old.txt"), "new");
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"old.txt"});
  struct stat status {};
  ASSERT_EQ(::stat((folder + "/old.txt").c_str(), &status), 0);
  // 0604 is copied onto the temporary file when it is created, so the rename keeps it.
  EXPECT_EQ(status.st_mode & 07777, 0604);
}

TEST(ReplacementFile, ANewFileGetsTheUmasksPermissions) {
  std::string const folder = FreshFolder("replacement_new");
  // umask can only be read by setting it, so the mask is restored straight away.
  mode_t const mask = ::umask(0);
  ::umask(mask);
  {
    cet::replacement_file file{folder + "/new.txt"};
    Write(file.temporary_name(), "new");
    file.commit();
  }
  struct stat status {};
  ASSERT_EQ(::stat((folder + "/new.txt").c_str(), &status), 0);
  // No file existed, so nothing is copied onto the new one and it keeps open's 0666 minus the
  // umask. A mask of 022 gives 0644.
  EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
  EXPECT_EQ(Read(folder + "/new.txt"), "new");
}

TEST(ReplacementFile, AnUnfinishedFileLeavesThePreviousOneAndNoTemporaryFile) {
  std::string const folder = FreshFolder("replacement_unfinished");
  {
    cet::replacement_file file{folder + "/old.txt"};
    Write(file.temporary_name(), "half");
  }
  EXPECT_EQ(Read(folder + "/old.txt"), "previous");
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"old.txt"});
  cet::replacement_file file{folder + "/old.txt"};
  Write(file.temporary_name(), "half");
  file.discard();
  // A second discard does nothing, because the first one clears the pending flag.
  file.discard();
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"old.txt"});
}

TEST(ReplacementFile, AWriteBeyondTheFileSizeLimitFailsAndCommitsNothing) {
  // The situation of a full disk: with SIGXFSZ ignored, a write past the limit fails with EFBIG.
  std::string const folder = FreshFolder("replacement_full");
  struct rlimit const previousLimit = [] {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    return limit;
  }();
  // Ignoring SIGXFSZ turns a write past the limit into an EFBIG failure instead of killing the
  // process.
  auto const previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = previousLimit;
  // A limit of 4 bytes makes the 22-byte write fail.
  limit.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  bool failed = false;
  {
    cet::replacement_file file{folder + "/old.txt"};
    std::ofstream out{file.temporary_name(), std::ios::binary};
    out << "longer than four bytes";
    failed = !out.flush();
  }
  ::setrlimit(RLIMIT_FSIZE, &previousLimit);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(Read(folder + "/old.txt"), "previous");
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"old.txt"});
}

TEST(ReplacementFile, ACommitThatCannotMoveTheFileRemovesItAndSaysSo) {
  std::string const folder = FreshFolder("replacement_blocked");
  cet::replacement_file file{folder + "/old.txt"};
  Write(file.temporary_name(), "new");
  fs::remove(folder + "/old.txt");
  // A non-empty folder now stands at the final name, so renaming the temporary file over it fails.
  fs::create_directories(folder + "/old.txt/kept");
  try {
    file.commit();
    ADD_FAILURE() << "the commit succeeded";
  } catch (cet::exception const& error) {
    EXPECT_EQ(error.category(), "FileReplacement");
    // The name is quoted as it was given, which here is relative.
    EXPECT_NE(error.message().find("could not finish \"replacement_blocked/old.txt\": cannot move"),
              std::string::npos)
        << error.message();
    EXPECT_NE(error.message().find("was left as it was"), std::string::npos) << error.message();
  }
  // fail() discarded the temporary file before it threw.
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"old.txt"});
  EXPECT_TRUE(fs::is_directory(folder + "/old.txt/kept"));
}

} // namespace

/*
 * Checks art::PartialOutputFile, which lets a writer fill a temporary file beside the final name
 * and moves it into place only when the callback given to closeAndReplace returns without
 * throwing. Each test starts from a fresh folder whose "out.bin" holds "previous" and then checks
 * the final name. After a clean close it holds the new text. After destruction, discard or a
 * throwing close it still holds "previous". Whenever a name is refused or the final move fails,
 * the error names both the writer and the file. Small helpers read and write whole files and turn
 * a thrown art::Exception into its message, so each case compares plain strings.
 */
#include "art/Framework/IO/PartialOutputFile.h"
#include "canvas/Utilities/Exception.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Copies the whole file through its stream buffer. Both a missing file and an empty one give "",
// so callers compare content without checking existence first.
std::string Read(std::string const& path) {
  std::ifstream in{path, std::ios::binary};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is flushed and closed at the end of the full expression, so the text is on
// disk before the next line reads it.
void Write(std::string const& path, std::string const& text) {
  std::ofstream{path, std::ios::binary} << text;
}

/// A fresh folder holding "out.bin" with the text "previous".
std::string FolderWithPreviousFile(std::string const& name) {
  // The folder is removed first so that files left by an earlier run of the same test cannot
  // change the outcome.
  fs::remove_all(name);
  fs::create_directory(name);
  Write(name + "/out.bin", "previous");
  return name;
}

// Rebuilds the temporary name the class is expected to choose: the final name, the suffix
// ".vesk-partial-" and this process id. For example, pid 4321 gives
// "partial_replaced/out.bin.vesk-partial-4321".
std::string PartialName(std::string const& finalName) {
  return finalName + ".vesk-partial-" + std::to_string(::getpid());
}

/// The message of the art::Exception `call` throws ("" when it throws none).
std::string FailureOf(std::function<void()> const& call) {
  // Only art::Exception is caught; any other exception escapes and fails the test. This is how the
  // cases show that a std::runtime_error thrown by a callback reaches the caller converted.
  try {
    call();
  } catch (art::Exception const& error) {
    return error.what();
  }
  return "";
}

TEST(PartialOutputFile, WritesBesideTheFinalNameAndReplacesItWhenClosed) {
  std::string const folder = FolderWithPreviousFile("partial_replaced");
  // Permissions no umask gives a new file.
  fs::permissions(folder + "/out.bin",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  // Constructing the object creates the temporary beside the final name but does not touch
  // "out.bin", which still reads "previous" below.
  art::PartialOutputFile file{folder + "/out.bin", "Writer"};
  EXPECT_EQ(file.temporaryName(), PartialName(folder + "/out.bin"));
  EXPECT_EQ(Read(file.temporaryName()), "");
  EXPECT_EQ(Read(folder + "/out.bin"), "previous");

  // The callback stands in for the writer's own closing step. While it runs, the final name still
  // holds the old text, so the move happens only after it returns.
  file.closeAndReplace([&] {
    Write(file.temporaryName(), "new");
    EXPECT_EQ(Read(folder + "/out.bin"), "previous");
  });
  EXPECT_EQ(Read(folder + "/out.bin"), "new");
  EXPECT_FALSE(fs::exists(file.temporaryName()));
  // The replaced file keeps the permissions the previous one had.
  struct stat status {};
  ASSERT_EQ(::stat((folder + "/out.bin").c_str(), &status), 0);
  // Masking st_mode with 07777 drops the file-type bits and keeps the permission, setuid, setgid
  // and sticky bits. These must equal the 0604 set above, that is owner read and write plus others
  // read.
  EXPECT_EQ(status.st_mode & 07777, 0604);
}

// Every case writes "unfinished" into the temporary and then ends the file its own way. In each
// case "previous" must remain at the final name and no temporary may be left behind.
TEST(PartialOutputFile, AFileNotClosedProperlyLeavesTheFinalNameAsItWas) {
  struct Case {
    char const* name;
    std::function<void(art::PartialOutputFile&)> end;
    std::vector<std::string> mentions; // of the error; none when there is no error
  };
  std::vector<Case> const cases{
      {"destroyed", [](art::PartialOutputFile&) {}, {}},
      {"discarded", [](art::PartialOutputFile& file) { file.discard(); }, {}},
      {"close_fails",
       [](art::PartialOutputFile& file) {
         // A std::runtime_error from the callback comes out as a FatalRootError whose message
         // carries the original text after "closing it failed:".
         file.closeAndReplace([] { throw std::runtime_error("no space left"); });
       },
       {"FatalRootError",
        "Writer could not finish \"partial_kept/out.bin\": closing it failed: no space left; "
        "\"partial_kept/out.bin\" was left as it was"}},
      {"close_fails_in_the_framework",
       [](art::PartialOutputFile& file) {
         // An art::Exception from the callback keeps its own category and text inside the
         // FatalRootError message, rather than being appended after a colon as the runtime_error
         // text is.
         file.closeAndReplace([] {
           throw art::Exception(art::errors::DataCorruption) << "a basket is cut short\n";
         });
       },
       {"FatalRootError",
        "Writer could not finish \"partial_kept/out.bin\": closing it failed; "
        "\"partial_kept/out.bin\" was left as it was",
        "DataCorruption", "a basket is cut short"}},
  };
  for (Case const& c : cases) {
    std::string const folder = FolderWithPreviousFile("partial_kept");
    std::string message;
    {
      // The object lives only in this inner scope, so each case is judged after its destructor has
      // also run.
      art::PartialOutputFile file{folder + "/out.bin", "Writer"};
      Write(file.temporaryName(), "unfinished");
      message = FailureOf([&] { c.end(file); });
    }
    for (std::string const& mention : c.mentions)
      EXPECT_NE(message.find(mention), std::string::npos) << c.name << ": " << message;
    // An empty mentions list means no exception may be thrown, so the message must be empty too. A
    // non-empty list requires a thrown exception.
    EXPECT_EQ(message.empty(), c.mentions.empty()) << c.name << ": " << message;
    EXPECT_EQ(Read(folder + "/out.bin"), "previous") << c.name;
    // The temporary name is recomputed with PartialName because the object no longer exists here.
    EXPECT_FALSE(fs::exists(PartialName(folder + "/out.bin"))) << c.name;
  }
}

// The callback replaces "out.bin" with a non-empty folder so the final move cannot succeed. The
// error must name the temporary and the final file, the folder must be left in place, and the
// temporary must be gone.
TEST(PartialOutputFile, AFileThatCannotBeMovedIntoPlaceIsRemovedAndNamed) {
  std::string const folder = FolderWithPreviousFile("partial_blocked");
  art::PartialOutputFile file{folder + "/out.bin", "Writer"};
  std::string const message = FailureOf([&] {
    file.closeAndReplace([&] {
      fs::remove(folder + "/out.bin");
      fs::create_directories(folder + "/out.bin/kept");
    });
  });
  EXPECT_NE(message.find("Writer could not finish \"partial_blocked/out.bin\": cannot move \"" +
                         file.temporaryName() + "\" over it: "),
            std::string::npos)
      << message;
  EXPECT_TRUE(fs::is_directory(folder + "/out.bin/kept"));
  EXPECT_FALSE(fs::exists(file.temporaryName()));
}

TEST(PartialOutputFile, ASymbolicLinkStaysAndTheFileItPointsToIsReplaced) {
  std::string const folder = FolderWithPreviousFile("partial_link");
  fs::create_directory(folder + "/data");
  Write(folder + "/data/target.bin", "previous");
  fs::create_symlink("data/target.bin", folder + "/link.bin");
  art::PartialOutputFile file{folder + "/link.bin", "Writer"};
  // The temporary is placed in the canonical folder of the link's target, so closing replaces the
  // target file while the link itself stays a link.
  EXPECT_EQ(fs::path{file.temporaryName()}.parent_path(), fs::canonical(folder + "/data"));
  file.closeAndReplace([&] { Write(file.temporaryName(), "new"); });
  EXPECT_TRUE(fs::is_symlink(folder + "/link.bin"));
  EXPECT_EQ(Read(folder + "/data/target.bin"), "new");
}

// For a character device no temporary is made: the temporary name is the device itself, and after
// closing /dev/null is still a character device.
TEST(PartialOutputFile, ADeviceIsWrittenInPlace) {
  art::PartialOutputFile file{"/dev/null", "Writer"};
  EXPECT_EQ(file.temporaryName(), "/dev/null");
  file.closeAndReplace([] {});
  struct stat status {};
  ASSERT_EQ(::stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// A file already sitting at this process's temporary name is not overwritten. The class appends
// ".1" and uses that name instead, and the leftover keeps its text after the close.
TEST(PartialOutputFile, ALeftoverOfAnEarlierProcessOfTheSameIdIsKept) {
  std::string const folder = FolderWithPreviousFile("partial_leftover");
  std::string const leftover = PartialName(folder + "/out.bin");
  Write(leftover, "left over");
  art::PartialOutputFile file{folder + "/out.bin", "Writer"};
  EXPECT_EQ(file.temporaryName(), leftover + ".1");
  file.closeAndReplace([&] { Write(file.temporaryName(), "new"); });
  EXPECT_EQ(Read(folder + "/out.bin"), "new");
  EXPECT_EQ(Read(leftover), "left over");
}

TEST(PartialOutputFile, NamesThatCannotBeWrittenAreRefusedAtOnce) {
  std::string const folder = FolderWithPreviousFile("partial_refused");
  struct Case {
    std::string name;
    std::string message;
  };
  // Each of these names is refused by the constructor with a FileOpenError naming the writer and
  // the reason. The final check shows that the existing "out.bin" was not touched by any refusal.
  std::vector<Case> const cases{
      {"", "Writer cannot write \"\": the file name is empty"},
      {folder, "Writer cannot write \"partial_refused\": it is a folder"},
      {folder + "/missing/out.bin",
       "Writer cannot write \"partial_refused/missing/out.bin\": the folder "
       "\"partial_refused/missing\" does not exist"},
      {folder + "/out.bin/inner.bin",
       "Writer cannot write \"partial_refused/out.bin/inner.bin\": \"partial_refused/out.bin\" "
       "is not a folder"},
      {folder + "/missing/", "Writer cannot write \"partial_refused/missing/\": it names a folder"},
  };
  for (Case const& c : cases) {
    // The object is an unnamed temporary, built only to see whether its constructor throws.
    std::string const message = FailureOf([&] { art::PartialOutputFile{c.name, "Writer"}; });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    EXPECT_NE(message.find("FileOpenError"), std::string::npos) << c.name << ": " << message;
  }
  EXPECT_EQ(Read(folder + "/out.bin"), "previous");
}

} // namespace

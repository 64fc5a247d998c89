// A program that links the histogram and tree libraries but calls nothing of theirs, linked with
// --as-needed, so that the linker leaves them out: it still reads every class they read.
#include "TFile.h"
#include "root/testing/GenuineFiles.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

using root::testing::GenuineFile;
using root::testing::Json;

bool Loaded(const char* library) {
  void* handle = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr)
    return false;
  ::dlclose(handle);
  return true;
}

TEST(ReadersWithoutLinks, EveryClassIsReadAlsoWhenTheLinkerLeftItsLibraryOut) {
  // The premise: the linker left both libraries out of this program.
  ASSERT_FALSE(Loaded(ROOT_HIST_LIBRARY));
  ASSERT_FALSE(Loaded(ROOT_TREE_LIBRARY));
  struct Case {
    const char* file;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"gohep-gauss-h1.root", {"h1d", "h1f"}},             // TH1D, TH1F
      {"gohep-gauss-h2.root", {"h2f", "h2d"}},             // TH2F, TH2D
      {"uproot-simple.root", {"tree"}},                    // TTree, TBranch, TLeafI/F/C
      {"uproot-small-evnt-tree-fullsplit.root", {"tree"}}, // TBranchElement, TLeafElement
  };
  for (const Case& c : cases) {
    const std::string path = GenuineFile(c.file);
    const Json keys = Json::Parse(root::testing::JsrootDump(path))["keys"];
    TFile file(path.c_str());
    ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
    for (const std::string& name : c.keys) {
      SCOPED_TRACE(std::string(c.file) + ": " + name);
      TObject* object = file.Get(name.c_str());
      ASSERT_NE(object, nullptr);
      bool listed = false;
      for (const Json& key : keys.Elements()) {
        if (key["name"].String() != name)
          continue;
        listed = true;
        EXPECT_EQ(object->ClassName(), key["class"].String());
        EXPECT_EQ(std::string(object->GetTitle()), key["title"].String());
      }
      EXPECT_TRUE(listed);
    }
  }
}

} // namespace

// Genuine files of older ROOT releases opened for update, with a directory, a histogram or a tree
// added: every object they held reads as before, in this reader and in jsroot (an independent
// reader), the added one reads with the values written, and the file keeps every (class,
// version) StreamerInfo record it had.
#include "TBranch.h"
#include "TFile.h"
#include "TH1.h"
#include "TH1F.h"
#include "TLeaf.h"
#include "TTree.h"
#include "root/testing/GenuineFiles.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using root::testing::GenuineFile;
using root::testing::Json;

/// A genuine file and the objects in it: those this reader reads (histograms and trees), and
/// those only jsroot reads (classes this subset has no reader for).
struct GenuineContents {
  const char* file;
  std::vector<std::string> objects;
  std::vector<std::string> jsrootOnly;
};

const GenuineContents kFiles[] = {
    {"uproot-sample-5.23.02-zlib.root", {"sample"}, {}},                    // ROOT 5.23/02
    {"uproot-HZZ.root", {"events"}, {}},                                    // ROOT 5.32/01
    {"uproot-hepdata-example.root", {"hpx", "hpxpy"}, {"hprof", "ntuple"}}, // ROOT 5.34/11
    {"uproot-issue443.root", {"ND280Events", "muonDataTree"}, {}},          // ROOT 5.34/09
    {"uproot-issue33.root", {"cutflow"}, {}},                               // ROOT 6.06/01
    {"gohep-gauss-h1.root", {"h1d", "h1f", "h1d-var", "h1f-var"}, {}},      // ROOT 6.08/06
    {"uproot-histograms.root", {"one", "two", "three"}, {}},                // ROOT 6.08/04
};

enum class Operation { AddDirectory, AddHistogram, AddTree };

const char* const kOperationNames[] = {"AddDirectory", "AddHistogram", "AddTree"};

void PrintTo(const GenuineContents& contents, std::ostream* out) {
  *out << contents.file;
}

void PrintTo(Operation operation, std::ostream* out) {
  *out << kOperationNames[static_cast<int>(operation)];
}

/// What this reader reads of a histogram or a tree, as text lines: names, titles, axes, cells,
/// statistics; branches, leaves and every value of every leaf.
std::vector<std::string> Fingerprint(TObject& object) {
  std::vector<std::string> lines;
  std::ostringstream line;
  line.precision(17);
  const auto flush = [&] {
    lines.push_back(line.str());
    line.str("");
  };
  line << object.ClassName() << " " << object.GetName() << " " << object.GetTitle();
  flush();
  if (auto* histogram = dynamic_cast<TH1*>(&object)) {
    line << "entries " << histogram->GetEntries();
    Double_t stats[TH1::kNstat] = {};
    histogram->GetStats(stats);
    for (const Double_t value : stats)
      line << " " << value;
    flush();
    for (const TAxis* axis : {histogram->GetXaxis(), histogram->GetYaxis()}) {
      line << "axis " << axis->GetNbins() << " " << axis->GetXmin() << " " << axis->GetXmax();
      for (Int_t bin = 1; bin <= axis->GetNbins() + 1; ++bin)
        line << " " << axis->GetBinLowEdge(bin);
      flush();
    }
    for (Int_t cell = 0; cell < histogram->GetNcells(); ++cell) {
      line << histogram->GetBinContent(cell) << " " << histogram->GetBinError(cell);
      flush();
    }
  } else if (auto* tree = dynamic_cast<TTree*>(&object)) {
    line << "entries " << tree->GetEntries();
    flush();
    for (TObject* leafObject : *tree->GetListOfLeaves()) {
      auto* leaf = static_cast<TLeaf*>(leafObject);
      line << leaf->GetBranch()->GetName() << "/" << leaf->GetName() << " " << leaf->GetTitle();
      if (leaf->IsSupported() && leaf->GetTypeCode() == 'C') {
        for (const std::string& text : leaf->GetAllStrings())
          line << " " << text;
      } else if (leaf->IsSupported()) {
        for (const double value : leaf->GetAllValues<double>())
          line << " " << value;
      }
      flush();
    }
  }
  return lines;
}

/// The fingerprints of `names` in `path`; a missing object is a test failure.
std::map<std::string, std::vector<std::string>> ReadObjects(const std::string& path,
                                                            const std::vector<std::string>& names) {
  std::map<std::string, std::vector<std::string>> read;
  TFile file(path.c_str());
  EXPECT_FALSE(file.IsZombie()) << file.GetErrorMessage();
  for (const std::string& name : names) {
    TObject* object = file.Get(name.c_str());
    if (object == nullptr) {
      ADD_FAILURE() << "this reader cannot read " << name << " in " << path;
      continue;
    }
    read[name] = Fingerprint(*object);
  }
  return read;
}

/// (class, version, checksum) of every StreamerInfo record of `path`.
std::set<std::tuple<std::string, int, std::uint32_t>> StreamerInfoRecords(const std::string& path) {
  TFile file(path.c_str());
  std::set<std::tuple<std::string, int, std::uint32_t>> records;
  for (const auto& info : file.GetStreamerInfoList())
    records.emplace(info.className, info.classVersion, info.checksum);
  return records;
}

/// The names of the keys jsroot lists at the top of a dump.
std::set<std::string> JsrootKeys(const Json& dump) {
  std::set<std::string> names;
  for (const Json& key : dump["keys"].Elements())
    names.insert(key["name"].String() + ":" + key["class"].String());
  return names;
}

class GenuineFileUpdate : public ::testing::TestWithParam<std::tuple<GenuineContents, Operation>> {
};

TEST_P(GenuineFileUpdate, KeepsEveryObjectReadableAndAddsTheNewOne) {
  const auto& [contents, operation] = GetParam();
  const std::string original = GenuineFile(contents.file);
  const std::string updated =
      "updated-" + std::to_string(static_cast<int>(operation)) + "-" + contents.file;
  std::filesystem::copy_file(original, updated, std::filesystem::copy_options::overwrite_existing);
  {
    TFile file(updated.c_str(), "UPDATE");
    ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
    switch (operation) {
    case Operation::AddDirectory:
      ASSERT_NE(file.mkdir("added"), nullptr);
      break;
    case Operation::AddHistogram: {
      TH1F histogram("added", "an added histogram", 4, 0.0, 4.0);
      histogram.SetDirectory(nullptr);
      for (int bin = 1; bin <= 4; ++bin)
        histogram.Fill(bin - 0.5, bin); // bin b holds b
      file.WriteObject(histogram);
      break;
    }
    case Operation::AddTree: {
      auto* tree = new TTree("added", "an added tree"); // owned by the file
      int x = 0;
      tree->Branch("x", &x, "x/I");
      for (x = 1; x <= 3; ++x)
        tree->Fill();
      tree->Write();
      break;
    }
    }
    file.Close();
  }

  // Every StreamerInfo record of the original is still there.
  const auto before = StreamerInfoRecords(original);
  const auto after = StreamerInfoRecords(updated);
  for (const auto& record : before)
    EXPECT_EQ(after.count(record), 1u)
        << std::get<0>(record) << " version " << std::get<1>(record) << " was lost";

  // This reader reads the old objects as before.
  EXPECT_EQ(ReadObjects(updated, contents.objects), ReadObjects(original, contents.objects));

  // jsroot reads every old object as before, and the new one.
  std::vector<std::string> requests = contents.objects;
  requests.insert(requests.end(), contents.jsrootOnly.begin(), contents.jsrootOnly.end());
  const Json jsrootBefore = Json::Parse(root::testing::JsrootDump(original, requests));
  if (operation != Operation::AddDirectory)
    requests.push_back("added");
  const Json jsrootAfter = Json::Parse(root::testing::JsrootDump(updated, requests));
  for (const auto& [name, object] : jsrootBefore["objects"].Members())
    EXPECT_TRUE(object == jsrootAfter["objects"][name]) << name << " reads otherwise in jsroot";
  std::set<std::string> keys = JsrootKeys(jsrootBefore);

  TFile file(updated.c_str());
  switch (operation) {
  case Operation::AddDirectory:
    EXPECT_NE(file.GetDirectory("added"), nullptr);
    keys.insert("added:TDirectory");
    break;
  case Operation::AddHistogram: {
    auto* histogram = file.Get<TH1F>("added");
    ASSERT_NE(histogram, nullptr);
    const Json& theirs = jsrootAfter["objects"]["added"];
    for (int bin = 1; bin <= 4; ++bin) {
      EXPECT_EQ(histogram->GetBinContent(bin), bin);
      EXPECT_EQ(theirs["contents"][static_cast<std::size_t>(bin)].Number(), bin);
    }
    EXPECT_EQ(theirs["entries"].Number(), 4);
    keys.insert("added:TH1F");
    break;
  }
  case Operation::AddTree: {
    auto* tree = file.Get<TTree>("added");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetLeaf("x")->GetAllValues<int>(), (std::vector<int>{1, 2, 3}));
    std::vector<double> theirs;
    for (const Json& row : jsrootAfter["objects"]["added"]["rows"].Elements())
      theirs.push_back(row["x"].Number());
    EXPECT_EQ(theirs, (std::vector<double>{1, 2, 3}));
    keys.insert("added:TTree");
    break;
  }
  }
  EXPECT_EQ(JsrootKeys(jsrootAfter), keys);
}

std::string
CaseName(const ::testing::TestParamInfo<std::tuple<GenuineContents, Operation>>& testCase) {
  std::string name = std::string(kOperationNames[static_cast<int>(std::get<1>(testCase.param))]) +
                     "_" + std::get<0>(testCase.param).file;
  std::replace_if(
      name.begin(), name.end(),
      [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, GenuineFileUpdate,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::Values(Operation::AddDirectory,
                                                              Operation::AddHistogram,
                                                              Operation::AddTree)),
                         CaseName);

} // namespace

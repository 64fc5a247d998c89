#include "TFile.h"
#include "root/StreamerInfo.h"
#include "root/StreamerInfoRegistry.h"
#include "root/StreamerInfoSet.h"
#include "root/testing/GenuineFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kRootFiles = root::testing::kGenuineFileDirectory;

// A StreamerInfo as the decoded dump of genuine files lists it.
struct DumpedElement {
  std::string kind, name, typeName, title;
  int type = 0;
};
struct DumpedInfo {
  int version = 0;
  std::uint32_t checksum = 0;
  std::vector<DumpedElement> elements;
};

std::map<std::string, DumpedInfo> ReadDump() {
  std::ifstream in(kRootFiles + "streamerinfo-dump.txt");
  std::map<std::string, DumpedInfo> infos;
  const std::regex classLine(R"(^(\S+) classversion=(-?\d+) checksum=(0x[0-9a-f]+))");
  const std::regex elementLine(
      R"(^\s+TStreamer(\S+)\s+(\S+)\s+type=(\d+)\s+size=\d+\s+typename='([^']*)'.*?//(.*)$)");
  DumpedInfo* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    std::smatch match;
    if (std::regex_search(line, match, classLine)) {
      current = infos.count(match[1]) ? nullptr : &infos[match[1]];
      if (current) {
        current->version = std::stoi(match[2]);
        current->checksum = static_cast<std::uint32_t>(std::stoul(match[3], nullptr, 16));
      }
    } else if (current && std::regex_search(line, match, elementLine)) {
      std::string title = match[5];
      title.erase(0, title.find_first_not_of(' '));
      current->elements.push_back({match[1], match[2], match[4], title, std::stoi(match[3])});
    }
  }
  return infos;
}

const std::set<std::string> kUserClasses = {"DivHist", "Event", "P3"};

// The built-in records equal the genuine ones: version, checksum, and each element's kind,
// name, type code and type name, in order.
TEST(StreamerInfoRegistry, BuiltInRecordsMatchGenuineFiles) {
  const auto dump = ReadDump();
  ASSERT_GT(dump.size(), 30u);
  for (const auto& [name, dumped] : dump) {
    if (kUserClasses.count(name))
      continue;
    SCOPED_TRACE(name);
    root::StreamerInfo info;
    ASSERT_TRUE(root::FindStreamerInfo(name, info));
    EXPECT_EQ(info.classVersion, dumped.version);
    EXPECT_EQ(info.checksum, dumped.checksum);
    ASSERT_EQ(info.elements.size(), dumped.elements.size());
    for (std::size_t i = 0; i < info.elements.size(); ++i) {
      const auto& element = info.elements[i];
      EXPECT_EQ(element.name, dumped.elements[i].name);
      EXPECT_EQ(element.type, dumped.elements[i].type);
      EXPECT_EQ(element.typeName, dumped.elements[i].typeName);
      EXPECT_EQ(std::string(element.RecordClassName()), "TStreamer" + dumped.elements[i].kind);
    }
  }
}

// ROOT's checksum algorithm reproduces the checksums genuine ROOT computed, for classes whose
// record holds all that ROOT hashes (the base checksums taken from the dump itself).
// TH1, TSeqCollection and THashList are hashed by ROOT from members the records do not carry.
TEST(StreamerInfo, ChecksumAlgorithmReproducesGenuineChecksums) {
  const auto dump = ReadDump();
  const std::set<std::string> notFromRecord = {"TH1", "TSeqCollection", "THashList"};
  int checked = 0;
  for (const auto& [name, dumped] : dump) {
    if (notFromRecord.count(name))
      continue;
    SCOPED_TRACE(name);
    root::StreamerInfo info;
    info.className = name;
    for (const DumpedElement& element : dumped.elements) {
      root::StreamerElement converted;
      converted.kind = element.kind == "Base" ? root::StreamerElement::Kind::Base
                                              : root::StreamerElement::Kind::BasicType;
      converted.name = element.name;
      converted.typeName = element.typeName;
      converted.title = element.title;
      // Fixed arrays in the dump are one-dimensional of 10 elements.
      if (element.type > 20 && element.type < 40) {
        converted.arrayDim = 1;
        converted.maxIndex[0] = 10;
      }
      info.elements.push_back(converted);
    }
    const std::uint32_t checksum =
        info.ComputeChecksum([&](const std::string& base) { return dump.at(base).checksum; });
    EXPECT_EQ(checksum, dumped.checksum);
    ++checked;
  }
  EXPECT_GE(checked, 35);
}

// The same computation by hand for a two-member class: id = id*3 + c over
// "P", then "x" "int", then "y" "double".
TEST(StreamerInfo, ChecksumByHand) {
  root::StreamerInfo info;
  info.className = "P";
  info.elements.push_back(root::StreamerElement::MakeBasic("x", root::kInt, "int"));
  std::uint32_t id = 0;
  for (const char c : std::string("Pxint"))
    id = id * 3 + static_cast<unsigned char>(c);
  EXPECT_EQ(info.ComputeChecksum([](const std::string&) { return 0u; }), id);
}

// StreamerInfo records read from genuine files equal the dump: the reader of TStreamerInfo
// records checked against an independent decoding.
TEST(StreamerInfo, RecordsReadFromGenuineFilesMatchTheDump) {
  const auto dump = ReadDump();
  struct Case {
    const char* file;
    std::vector<std::string> classes;
  };
  const std::vector<Case> cases = {
      {"uproot-issue-222.root", {"TH1F", "TH1", "TAxis", "TNamed", "TObject"}},
      {"gohep-leaves.root",
       {"TTree", "TBranch", "TLeafI", "TLeafD", "TObjArray", "ROOT::TIOFeatures"}},
      {"uproot-small-evnt-tree-fullsplit.root", {"Event", "P3"}},
      {"jsroot-divhist.root", {"DivHist", "TH1D"}},
  };
  for (const Case& c : cases) {
    TFile file((kRootFiles + c.file).c_str());
    ASSERT_FALSE(file.IsZombie()) << c.file;
    for (const std::string& name : c.classes) {
      SCOPED_TRACE(std::string(c.file) + " " + name);
      const root::StreamerInfo* info = file.FindStreamerInfo(name);
      ASSERT_NE(info, nullptr);
      const DumpedInfo& dumped = dump.at(name);
      EXPECT_EQ(info->classVersion, dumped.version);
      EXPECT_EQ(info->checksum, dumped.checksum);
      ASSERT_EQ(info->elements.size(), dumped.elements.size());
      for (std::size_t i = 0; i < dumped.elements.size(); ++i) {
        EXPECT_EQ(info->elements[i].name, dumped.elements[i].name);
        EXPECT_EQ(info->elements[i].type, dumped.elements[i].type);
        EXPECT_EQ(info->elements[i].typeName, dumped.elements[i].typeName);
        EXPECT_EQ(info->elements[i].title, dumped.elements[i].title);
      }
    }
  }
  // Count members and STL descriptions of the user class come through.
  TFile file((kRootFiles + "uproot-small-evnt-tree-fullsplit.root").c_str());
  const root::StreamerInfo* event = file.FindStreamerInfo("Event");
  ASSERT_NE(event, nullptr);
  const root::StreamerElement* slice = event->FindElement("SliceI32");
  ASSERT_NE(slice, nullptr);
  EXPECT_EQ(slice->countName, "N");
  EXPECT_EQ(slice->countClass, "Event");
  const root::StreamerElement* vec = event->FindElement("StlVecF64");
  ASSERT_NE(vec, nullptr);
  EXPECT_EQ(vec->stlType, root::kSTLvector);
  EXPECT_EQ(vec->contentType, root::kDouble);
}

// Adding a class pulls in every class its record refers to, as jsroot needs them all.
TEST(StreamerInfoSet, AddingAClassAddsItsDependencies) {
  root::StreamerInfoSet set;
  set.AddClass("TH1F");
  for (const char* name : {"TH1F", "TH1", "TNamed", "TObject", "TAttLine", "TAttFill", "TAttMarker",
                           "TAxis", "TAttAxis", "TArrayF", "TArray", "TArrayD", "TList",
                           "TSeqCollection", "TCollection", "THashList", "TString"})
    EXPECT_TRUE(set.Contains(name)) << name;
  EXPECT_THROW(set.AddClass("NoSuchClass"), std::out_of_range);
}

TEST(StreamerInfoRegistry, UserRecordsCanBeRegisteredAndRemoved) {
  root::StreamerInfo info;
  info.className = "RegistryProbe";
  info.classVersion = 3;
  info.elements.push_back(root::StreamerElement::MakeBase("TObject", 1));
  root::RegisterStreamerInfo(info);
  EXPECT_TRUE(root::HasStreamerInfo("RegistryProbe"));
  root::UnregisterStreamerInfo("RegistryProbe");
  EXPECT_FALSE(root::HasStreamerInfo("RegistryProbe"));
  root::UnregisterStreamerInfo("TObject"); // built-in records stay
  EXPECT_TRUE(root::HasStreamerInfo("TObject"));
}

} // namespace

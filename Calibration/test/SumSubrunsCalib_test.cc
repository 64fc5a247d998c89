// The summing filter driven in memory through its plug-in entry points, as the framework drives
// it: declarations, configuration errors and warnings, block sums over subruns, empty inputs,
// refused inputs with profiles of another range and the end-of-run account. Expected bins are
// worked out by hand (100 bins: over 0 to 400 a bin is 4 cm).
#include "CalibrationDataProducts/AttenProfilesMap.h"
#include "art/Framework/Core/Worker.h"
#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "art/Framework/Principal/RunPrincipal.h"
#include "art/Framework/Principal/SubRunPrincipal.h"
#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "canvas/Persistency/Common/Wrapper.h"
#include "canvas/Utilities/Exception.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/exception.h"
#include "fhiclcpp/parse.h"
#include "messagefacility/MessageLogger/Capture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

extern "C" art::Worker* make_worker(fhicl::ParameterSet const& pset,
                                    art::ModuleDescription const& description);
extern "C" int moduleType();

namespace {

using caldp::AttenProfilesMap;
using caldp::LiteProfile;

/// Block maps of one subrun, by block number.
using SubRunInputs = std::map<int, AttenProfilesMap>;

constexpr char kProcess[] = "TEST";
constexpr int kInputBlocks = 40; // the producer "maker" may put block0 ... block39

/// One filter "sum" reading the products of "maker", with the framework's registration of its
/// declarations, and one run at a time.
class SummingJob {
public:
  explicit SummingJob(std::string const& keys) : fRegistry{kProcess} {
    for (int block = 0; block < kInputBlocks; ++block) {
      fInputs[block] = &fRegistry.add(art::BranchDescription{
          art::InSubRun, art::typeName<AttenProfilesMap>(), "maker",
          "block" + std::to_string(block), kProcess, typeid(AttenProfilesMap)});
    }
    art::ModuleDescription const description{"sum", "SumSubrunsCalib", art::ModuleKind::Filter,
                                             kProcess};
    fWorker.reset(make_worker(fhicl::parse_document_string(keys), description));
    for (auto const& declaration : fWorker->module().productDeclarations()) {
      fWorker->module().mutableModuleDescription().addProducedProduct(&fRegistry.add(
          art::BranchDescription{declaration.branchType, declaration.typeName, "sum",
                                 declaration.instance, kProcess, declaration.runtimeType}));
    }
  }

  std::vector<art::ProductDeclaration> const& Declarations() {
    return fWorker->module().productDeclarations();
  }

  /// Reconfigures the filter with `keys`, as the framework would.
  void Reconfigure(std::string const& keys) {
    fWorker->module().reconfigure(fhicl::parse_document_string(keys));
  }

  void BeginRun(unsigned run) {
    fRun = std::make_unique<art::RunPrincipal>(art::RunID{run}, art::Timestamp{}, fRegistry);
    fSubRun = 0;
  }

  /// A subrun holding `inputs`; returns the filter's end-of-subrun decision.
  bool EndSubRun(SubRunInputs const& inputs) {
    auto subRun = std::make_unique<art::SubRunPrincipal>(art::SubRunID{fRun->run(), fSubRun++},
                                                         art::Timestamp{}, fRegistry);
    subRun->setRunPrincipal(fRun.get());
    for (auto const& [block, map] : inputs) {
      subRun->put(*fInputs.at(block), std::make_unique<art::Wrapper<AttenProfilesMap>>(
                                          std::make_unique<AttenProfilesMap>(map)));
    }
    return fWorker->endSubRun(*subRun, fActivities);
  }

  bool Filter() {
    art::EventPrincipal event{art::EventID{fRun->run(), 0, 1}, art::Timestamp{}, false, fRegistry};
    return fWorker->processEvent(event, fActivities);
  }

  bool EndRun() { return fWorker->endRun(*fRun, fActivities); }

  /// The run's sum of `block`, or null when the filter put none.
  AttenProfilesMap const* Sum(int block) const {
    auto const* description = fRegistry.find(art::InRun, art::typeName<AttenProfilesMap>(), "sum",
                                             "block" + std::to_string(block), kProcess);
    if (description == nullptr) {
      return nullptr;
    }
    auto const* product = fRun->product(*description);
    return product == nullptr
               ? nullptr
               : static_cast<art::Wrapper<AttenProfilesMap> const*>(product)->product();
  }

private:
  art::ProductRegistry fRegistry;
  std::map<int, art::BranchDescription const*> fInputs;
  art::ActivityRegistry fActivities;
  std::unique_ptr<art::Worker> fWorker;
  std::unique_ptr<art::RunPrincipal> fRun;
  unsigned fSubRun = 0;
};

std::string Keys(int minBlock, int maxBlock) {
  return "AttenHistsMapLabel: maker MinBlock: " + std::to_string(minBlock) +
         " MaxBlock: " + std::to_string(maxBlock);
}

/// A map over `minW` to `maxW` whose channel (plane, cell) got, in each of its five profiles k
/// (member order), the value (k + 1) * scale at position w.
AttenProfilesMap MapWithFill(float minW, float maxW, int plane, int cell, float w, float scale) {
  AttenProfilesMap map{minW, maxW};
  caldp::AttenProfiles& profiles = map.GetProfiles(plane, cell);
  float factor = 1;
  for (auto const& named : caldp::AttenProfiles::Profiles()) {
    EXPECT_TRUE((profiles.*named.profile).Fill(w, factor * scale));
    factor += 1;
  }
  return map;
}

/// The texts of the captured messages of the category "SumSubrunsCalib" of `severity`.
std::vector<std::string> Texts(mf::ScopedCapture const& capture, mf::Severity severity) {
  std::vector<std::string> texts;
  for (auto const& message : capture.inCategory("SumSubrunsCalib"))
    if (message.severity == severity)
      texts.push_back(message.text);
  return texts;
}

bool Contains(std::string const& text, std::string const& part) {
  return text.find(part) != std::string::npos;
}

/// Copy of the channel's profiles (the lookup is not const).
caldp::AttenProfiles ProfilesOf(AttenProfilesMap map, int plane, int cell) {
  EXPECT_TRUE(map.HasProfiles(plane, cell)) << "plane " << plane << ", cell " << cell;
  return map.GetProfiles(plane, cell);
}

TEST(SumSubrunsCalib, IsAFilterPlugIn) {
  EXPECT_EQ(moduleType(), 2);
}

TEST(SumSubrunsCalib, DeclaresOneRunProductPerBlockInAscendingOrder) {
  struct Case {
    int minBlock;
    int maxBlock;
    int first; // first block declared
    int count; // number declared
  };
  Case const cases[] = {
      {0, -1, 0, 28}, // a negative MaxBlock means 27
      {30, -1, 0, 0}, // 27 is not compared with MinBlock: nothing declared
      {5, 5, 5, 1},
      {3, 7, 3, 5},
      {0, 0, 0, 1},
      {20, -7, 20, 8},
      // Any range above MinBlock is taken, however large.
      {0, 2999, 0, 3000},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(Keys(c.minBlock, c.maxBlock));
    SummingJob job{Keys(c.minBlock, c.maxBlock)};
    auto const& declarations = job.Declarations();
    ASSERT_EQ(declarations.size(), static_cast<std::size_t>(c.count));
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(declarations[i].branchType, art::InRun);
      EXPECT_EQ(declarations[i].typeName, "caldp::AttenProfilesMap");
      EXPECT_EQ(declarations[i].instance, "block" + std::to_string(c.first + i));
    }
  }
}

TEST(SumSubrunsCalib, RefusedBlockRangesAreConfigurationErrorsNamingTheKey) {
  struct Case {
    int minBlock;
    int maxBlock;
    std::string key;
  };
  Case const cases[] = {
      {-1, 5, "MinBlock"}, {-1, -1, "MinBlock"}, {5, 3, "MaxBlock"}, {1, 0, "MaxBlock"}};
  for (Case const& c : cases) {
    SCOPED_TRACE(Keys(c.minBlock, c.maxBlock));
    try {
      SummingJob job{Keys(c.minBlock, c.maxBlock)};
      ADD_FAILURE() << "the module was built";
    } catch (art::Exception const& error) {
      EXPECT_EQ(error.categoryCode(), art::errors::Configuration);
      EXPECT_NE(std::string{error.what()}.find(c.key), std::string::npos) << error.what();
    }
  }
}

TEST(SumSubrunsCalib, LargeAndEmptyBlockRangesAreAcceptedWithAWarning) {
  struct Case {
    int minBlock;
    int maxBlock;
    std::string warning; // part of the one warning expected; empty: none
  };
  Case const cases[] = {
      {0, 999, ""}, // 1000 blocks
      {0, 1000, "1001 blocks, block0 to block1000"},
      {7, 2500, "2494 blocks, block7 to block2500"},
      {30, -1, "sums no block"}, // 27 is not compared with MinBlock
      {0, -1, ""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(Keys(c.minBlock, c.maxBlock));
    mf::ScopedCapture capture;
    SummingJob job{Keys(c.minBlock, c.maxBlock)};
    auto const warnings = Texts(capture, mf::Severity::Warning);
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_TRUE(Contains(warnings[0], c.warning)) << warnings[0];
    }
  }
}

TEST(SumSubrunsCalib, ReconfigureKeepsTheDeclaredBlockRange) {
  struct Case {
    std::string keys;
    bool refused;
  };
  Case const cases[] = {
      {Keys(2, 5), false}, {"AttenHistsMapLabel: other MinBlock: 2 MaxBlock: 5", false},
      {Keys(2, 6), true},  {Keys(1, 5), true},
      {Keys(2, -1), true}, // block2 to block27
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.keys);
    SummingJob job{Keys(2, 5)};
    if (!c.refused) {
      EXPECT_NO_THROW(job.Reconfigure(c.keys));
      continue;
    }
    try {
      job.Reconfigure(c.keys);
      ADD_FAILURE() << "the block range was changed";
    } catch (art::Exception const& error) {
      EXPECT_EQ(error.categoryCode(), art::errors::Configuration);
      EXPECT_TRUE(Contains(error.what(), "block2 to block5")) << error.what();
    }
    // The filter still reads its old label and range.
    job.BeginRun(1);
    job.EndSubRun({{2, MapWithFill(0, 400, 1, 1, 1, 1)}, {6, MapWithFill(0, 400, 1, 1, 1, 1)}});
    job.EndRun();
    EXPECT_NE(job.Sum(2), nullptr);
    EXPECT_EQ(job.Sum(6), nullptr);
  }
}

TEST(SumSubrunsCalib, EveryKeyIsRequired) {
  for (std::string const key : {"AttenHistsMapLabel", "MinBlock", "MaxBlock"}) {
    SCOPED_TRACE(key);
    fhicl::ParameterSet keys = fhicl::parse_document_string(Keys(0, 3));
    keys.erase(key);
    try {
      SummingJob job{keys.to_string()};
      ADD_FAILURE() << "the module was built";
    } catch (fhicl::exception const& error) {
      EXPECT_NE(std::string{error.what()}.find(key), std::string::npos) << error.what();
    }
  }
}

TEST(SumSubrunsCalib, SumsABlockOverTheSubrunsThatHaveIt) {
  SummingJob job{Keys(0, -1)};
  job.BeginRun(1);
  EXPECT_FALSE(job.Filter());
  // Subruns 0 and 2 carry block2; subrun 1 carries only block7. Channel (3,7) gets (k+1) at
  // w=10 and 2(k+1) at w=11 in profile k, both in bin 2 (8 to 12 cm); channel (4,1) appears in
  // subrun 2 only.
  EXPECT_FALSE(job.EndSubRun({{2, MapWithFill(0, 400, 3, 7, 10, 1)}}));
  EXPECT_FALSE(job.EndSubRun({{7, MapWithFill(0, 400, 1, 1, 200, 1)}}));
  AttenProfilesMap third = MapWithFill(0, 400, 3, 7, 11, 2);
  third += MapWithFill(0, 400, 4, 1, 399.5F, 1);
  EXPECT_FALSE(job.EndSubRun({{2, third}}));
  EXPECT_TRUE(job.EndRun());

  AttenProfilesMap const* sum = job.Sum(2);
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->MinW(), 0);
  EXPECT_EQ(sum->MaxW(), 400);
  EXPECT_EQ(sum->Channels(), (std::vector<geo::OfflineChan>{{3, 7}, {4, 1}}));
  caldp::AttenProfiles const both = ProfilesOf(*sum, 3, 7);
  caldp::AttenProfiles const later = ProfilesOf(*sum, 4, 1);
  float k1 = 1; // k + 1
  for (auto const& named : caldp::AttenProfiles::Profiles()) {
    SCOPED_TRACE(named.name);
    LiteProfile const& summed = both.*named.profile;
    EXPECT_EQ(summed.MinW(), 0);
    EXPECT_EQ(summed.MaxW(), 400);
    EXPECT_EQ(summed.Count(2), 2);
    EXPECT_EQ(summed.Sum(2), 3 * k1);        // k1 + 2 k1
    EXPECT_EQ(summed.SqSum(2), 5 * k1 * k1); // k1^2 + 4 k1^2
    EXPECT_EQ(summed.TotalHits(), 2);
    LiteProfile const& single = later.*named.profile;
    EXPECT_EQ(single.Count(99), 1); // 399.5 cm lies in the last bin
    EXPECT_EQ(single.Sum(99), k1);
    EXPECT_EQ(single.TotalHits(), 1);
    k1 += 1;
  }
  ASSERT_NE(job.Sum(7), nullptr);
  EXPECT_EQ(job.Sum(7)->Channels(), (std::vector<geo::OfflineChan>{{1, 1}}));
  // Declared, but no subrun had them.
  EXPECT_EQ(job.Sum(0), nullptr);
  EXPECT_EQ(job.Sum(27), nullptr);
}

TEST(SumSubrunsCalib, AnEmptyInputStillCreatesTheBlockSumWithItsRange) {
  SummingJob job{Keys(1, 1)};
  job.BeginRun(4);
  job.EndSubRun({{1, AttenProfilesMap{-50, 50}}});
  job.EndRun();
  AttenProfilesMap const* sum = job.Sum(1);
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->MinW(), -50);
  EXPECT_EQ(sum->MaxW(), 50);
  EXPECT_TRUE(sum->Channels().empty());
}

TEST(SumSubrunsCalib, BlocksOutsideTheRangeAreNotRead) {
  SummingJob job{Keys(5, 5)};
  job.BeginRun(1);
  job.EndSubRun({{4, MapWithFill(0, 400, 1, 1, 1, 1)},
                 {5, MapWithFill(0, 400, 2, 2, 1, 1)},
                 {6, MapWithFill(0, 400, 3, 3, 1, 1)}});
  job.EndRun();
  ASSERT_NE(job.Sum(5), nullptr);
  EXPECT_EQ(job.Sum(5)->Channels(), (std::vector<geo::OfflineChan>{{2, 2}}));
  EXPECT_EQ(job.Sum(4), nullptr);
  EXPECT_EQ(job.Sum(6), nullptr);
}

TEST(SumSubrunsCalib, AnInputOfAnotherRangeIsRefusedWholeAndTheRunGoesOn) {
  AttenProfilesMap const first = MapWithFill(0, 400, 3, 7, 10, 1);
  // Channel (3,7) over 0 to 500: the sum's profiles of that channel are over 0 to 400.
  AttenProfilesMap sameChannel = MapWithFill(0, 500, 3, 7, 10, 1);
  // A good channel before the bad one: nothing of the input may be added.
  sameChannel += MapWithFill(0, 500, 1, 1, 10, 1);
  sameChannel.GetProfiles(1, 1) = caldp::AttenProfiles{0, 400};
  // A new channel inserted into the sum gets the sum's range 0 to 400, not 0 to 500.
  AttenProfilesMap const newChannel = MapWithFill(0, 500, 9, 9, 10, 1);
  struct Case {
    char const* name;
    AttenProfilesMap second;
    char const* channel;
  };
  Case const cases[] = {{"same channel", sameChannel, "plane 3, cell 7"},
                        {"new channel", newChannel, "plane 9, cell 9"}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    SummingJob job{Keys(0, 3)};
    job.BeginRun(1);
    mf::ScopedCapture capture;
    // Subrun 0: block1 and block2; subrun 1: the refused block1 and block2; subrun 2: block1.
    EXPECT_FALSE(job.EndSubRun({{1, first}, {2, MapWithFill(0, 400, 5, 5, 1, 1)}}));
    EXPECT_FALSE(job.EndSubRun({{1, c.second}, {2, MapWithFill(0, 400, 5, 5, 1, 2)}}));
    EXPECT_FALSE(job.EndSubRun({{1, MapWithFill(0, 400, 3, 7, 11, 4)}}));
    EXPECT_TRUE(job.EndRun());

    auto const errors = Texts(capture, mf::Severity::Error);
    ASSERT_EQ(errors.size(), 1u);
    for (std::string const part :
         {"\"maker\"", "block1", "run: 1 subRun: 1", c.channel, "nothing of it was added"})
      EXPECT_TRUE(Contains(errors[0], part)) << part << " in " << errors[0];
    // The account of the run, and a warning about the refused input alone.
    EXPECT_EQ(Texts(capture, mf::Severity::Info),
              std::vector<std::string>{
                  "run: 1, inputs \"maker\": block0: no input; block1: 2 added, 1 refused; "
                  "block2: 2 added, 0 refused; block3: no input"});
    EXPECT_EQ(
        Texts(capture, mf::Severity::Warning),
        std::vector<std::string>{"run: 1, inputs \"maker\" refused: block1: 1 refused, 2 added"});

    // block1 holds subruns 0 and 2: (3,7) WPE got 1 at w=10 (bin 2) and 4 at w=11 (bin 2).
    AttenProfilesMap const* sum = job.Sum(1);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->Channels(), (std::vector<geo::OfflineChan>{{3, 7}}));
    EXPECT_EQ(ProfilesOf(*sum, 3, 7).WPE.Count(2), 2);
    EXPECT_EQ(ProfilesOf(*sum, 3, 7).WPE.Sum(2), 5);
    // block2 holds both of its subruns: 1 and 2 at w=1 (bin 0).
    ASSERT_NE(job.Sum(2), nullptr);
    EXPECT_EQ(ProfilesOf(*job.Sum(2), 5, 5).WPE.Count(0), 2);
    EXPECT_EQ(ProfilesOf(*job.Sum(2), 5, 5).WPE.Sum(0), 3);
  }
}

TEST(SumSubrunsCalib, AFirstInputWhoseProfilesDisagreeWithItsOwnRangeLeavesNoSum) {
  AttenProfilesMap input{0, 400};
  input.GetProfiles(2, 2) = caldp::AttenProfiles{0, 500};
  SummingJob job{Keys(0, 3)};
  job.BeginRun(1);
  mf::ScopedCapture capture;
  EXPECT_FALSE(job.EndSubRun({{3, input}}));
  job.EndRun();
  EXPECT_EQ(job.Sum(3), nullptr);
  auto const errors = Texts(capture, mf::Severity::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(Contains(errors[0], "block3")) << errors[0];
  EXPECT_TRUE(Contains(errors[0], "plane 2, cell 2")) << errors[0];
  EXPECT_EQ(Texts(capture, mf::Severity::Info),
            std::vector<std::string>{"run: 1, inputs \"maker\": block0 to block2: no input; "
                                     "block3: 0 added, 1 refused"});
  EXPECT_EQ(
      Texts(capture, mf::Severity::Warning),
      std::vector<std::string>{"run: 1, inputs \"maker\" refused: block3: 1 refused, 0 added"});
}

TEST(SumSubrunsCalib, TheRunsAccountGroupsNeighbouringBlocksWithTheSameCounts) {
  SummingJob job{Keys(0, 27)};
  job.BeginRun(3);
  mf::ScopedCapture capture;
  SubRunInputs inputs;
  for (int block = 0; block <= 9; ++block)
    inputs[block] = MapWithFill(0, 400, 1, 1, 1, 1);
  inputs[12] = MapWithFill(0, 400, 1, 1, 1, 1);
  job.EndSubRun(inputs);
  job.EndSubRun(inputs);
  job.EndRun();
  // A normal run, blocks without input among them: the account is informational, no warning.
  EXPECT_EQ(Texts(capture, mf::Severity::Info),
            std::vector<std::string>{"run: 3, inputs \"maker\": block0 to block9: 2 added, 0 "
                                     "refused; block10 to block11: no input; block12: 2 added, 0 "
                                     "refused; block13 to block27: no input"});
  EXPECT_TRUE(Texts(capture, mf::Severity::Warning).empty());
  // Every block with an input in every subrun: the same.
  mf::ScopedCapture fullCapture;
  SummingJob full{Keys(4, 6)};
  full.BeginRun(1);
  full.EndSubRun(
      {{4, AttenProfilesMap{0, 1}}, {5, AttenProfilesMap{0, 1}}, {6, AttenProfilesMap{0, 1}}});
  full.EndRun();
  EXPECT_EQ(
      Texts(fullCapture, mf::Severity::Info),
      std::vector<std::string>{"run: 1, inputs \"maker\": block4 to block6: 1 added, 0 refused"});
  EXPECT_TRUE(Texts(fullCapture, mf::Severity::Warning).empty());
}

TEST(SumSubrunsCalib, EachRunIsSummedOnItsOwn) {
  SummingJob job{Keys(0, 3)};
  job.BeginRun(1);
  job.EndSubRun({{0, MapWithFill(0, 400, 1, 1, 1, 1)}, {3, MapWithFill(0, 400, 1, 1, 1, 1)}});
  job.EndRun();
  job.BeginRun(2);
  job.EndSubRun({{0, MapWithFill(0, 400, 1, 1, 1, 4)}});
  job.EndRun();
  AttenProfilesMap const* sum = job.Sum(0);
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(ProfilesOf(*sum, 1, 1).WPE.Count(0), 1);
  EXPECT_EQ(ProfilesOf(*sum, 1, 1).WPE.Sum(0), 4);
  EXPECT_EQ(job.Sum(3), nullptr); // only run 1 had block3
}

} // namespace

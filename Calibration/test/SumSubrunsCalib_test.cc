// The summing filter driven in memory through its plug-in entry points, as the framework drives
// it: declarations, configuration errors, block sums over subruns, empty inputs and profiles of
// another range. Expected bins are worked out by hand (100 bins: over 0 to 400 a bin is 4 cm).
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
      {5, 5, 5, 1},   {3, 7, 3, 5}, {0, 0, 0, 1}, {20, -7, 20, 8},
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

TEST(SumSubrunsCalib, ProfilesOfAnotherRangeAreRefusedAndNothingOfThemIsAdded) {
  AttenProfilesMap const first = MapWithFill(0, 400, 3, 7, 10, 1);
  // Channel (3,7) over 0 to 500: the sum's profiles of that channel are over 0 to 400.
  AttenProfilesMap const sameChannel = MapWithFill(0, 500, 3, 7, 10, 1);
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
    job.EndSubRun({{1, first}});
    try {
      job.EndSubRun({{1, c.second}});
      ADD_FAILURE() << "the mismatched profiles were accepted";
    } catch (cet::exception const& error) {
      EXPECT_NE(std::string{error.what()}.find(c.channel), std::string::npos) << error.what();
    }
    job.EndRun();
    // The sum holds the first subrun only.
    AttenProfilesMap const* sum = job.Sum(1);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->Channels(), (std::vector<geo::OfflineChan>{{3, 7}}));
    EXPECT_EQ(ProfilesOf(*sum, 3, 7).WPE.Count(2), 1);
    EXPECT_EQ(ProfilesOf(*sum, 3, 7).WPE.Sum(2), 1);
  }
}

TEST(SumSubrunsCalib, AFirstInputWhoseProfilesDisagreeWithItsOwnRangeLeavesNoSum) {
  AttenProfilesMap input{0, 400};
  input.GetProfiles(2, 2) = caldp::AttenProfiles{0, 500};
  SummingJob job{Keys(0, 3)};
  job.BeginRun(1);
  EXPECT_THROW(job.EndSubRun({{3, input}}), cet::exception);
  job.EndRun();
  EXPECT_EQ(job.Sum(3), nullptr);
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

// The analyzer's calls driven one by one on hand-made subruns and events: configuration keys,
// the copied summary and its message, the end-of-subrun messages (including subruns without
// exposure or spills), the per-instance event counts, and a missing summary.
#include "MCCheckOut/POTAna.h"

#include "SummaryData/POTSum.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "art/Framework/Principal/RunPrincipal.h"
#include "art/Framework/Principal/SubRun.h"
#include "art/Framework/Principal/SubRunPrincipal.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/exception.h"
#include "fhiclcpp/parse.h"
#include "messagefacility/MessageLogger/Capture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using mcchk::POTAna;

fhicl::ParameterSet Config(std::string const& text) {
  return fhicl::parse_document_string(text);
}

sumdata::POTSum Summary(double totpot, double totgoodpot, int totspills, int goodspills) {
  sumdata::POTSum summary;
  summary.totpot = totpot;
  summary.totgoodpot = totgoodpot;
  summary.totspills = totspills;
  summary.goodspills = goodspills;
  return summary;
}

/// The texts of the captured messages of the category "POTAna" of `severity`.
std::vector<std::string> Texts(mf::ScopedCapture const& capture,
                               mf::Severity severity = mf::Severity::Info) {
  std::vector<std::string> texts;
  for (auto const& message : capture.inCategory("POTAna"))
    if (message.severity == severity)
      texts.push_back(message.text);
  return texts;
}

/// A test name made of a case's name, spaces replaced by underscores.
template <class Case> std::string CaseName(::testing::TestParamInfo<Case> const& test) {
  std::string name = test.param.name;
  for (char& c : name)
    if (c == ' ')
      c = '_';
  return name;
}

/// A job in memory: one run, subruns whose summaries are put by producers labelled "exposure" or
/// "beam", events, and the analyzer's view of them (label "potana").
class POTAnaTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (std::string const label : {"exposure", "beam"}) {
      fProducers.emplace(
          label, art::ModuleDescription{label, "ExposureMaker", art::ModuleKind::Producer, "TEST"});
      auto& producer = fProducers.at(label);
      producer.addProducedProduct(
          &fRegistry.add(art::BranchDescription{art::InSubRun, art::typeName<sumdata::POTSum>(),
                                                label, "", "TEST", typeid(sumdata::POTSum)}));
    }
  }

  /// Subrun `number` of run 1 holding `summaries` by producer label.
  std::unique_ptr<art::SubRunPrincipal>
  NewSubRun(unsigned number, std::map<std::string, sumdata::POTSum> const& summaries) {
    auto subRun = std::make_unique<art::SubRunPrincipal>(art::SubRunID{1, number}, art::Timestamp{},
                                                         fRegistry);
    subRun->setRunPrincipal(&fRun);
    for (auto const& [label, summary] : summaries) {
      art::SubRun writable{*subRun, fProducers.at(label)};
      writable.put(std::make_unique<sumdata::POTSum>(summary));
    }
    return subRun;
  }

  void BeginSubRun(POTAna& module, art::SubRunPrincipal& subRun) {
    module.beginSubRun(art::SubRun{subRun, fAnalyzer});
  }
  void EndSubRun(POTAna& module, art::SubRunPrincipal& subRun) {
    module.endSubRun(art::SubRun{subRun, fAnalyzer});
  }
  /// Shows `count` events of `subRun` to each of `modules`.
  void Events(std::vector<POTAna*> const& modules, art::SubRunPrincipal& subRun, int count) {
    for (int number = 1; number <= count; ++number) {
      art::EventPrincipal principal{art::EventID{1, subRun.subRun(), static_cast<unsigned>(number)},
                                    art::Timestamp{}, false, fRegistry};
      principal.setSubRunPrincipal(&subRun);
      for (POTAna* module : modules)
        module->analyze(art::Event{principal, fAnalyzer});
    }
  }

  art::ProductRegistry fRegistry{"TEST"};
  art::RunPrincipal fRun{art::RunID{1}, art::Timestamp{}, fRegistry};
  std::map<std::string, art::ModuleDescription> fProducers;
  art::ModuleDescription fAnalyzer{"potana", "POTAna", art::ModuleKind::Analyzer, "TEST"};
};

TEST_F(POTAnaTest, BeginSubRunLogsTheSubrunsSummary) {
  POTAna module{Config("PotLabel: exposure")};
  module.beginJob();
  auto subRun = NewSubRun(3, {{"exposure", Summary(2.0e13, 1.5e13, 4, 3)}});
  mf::ScopedCapture capture;
  BeginSubRun(module, *subRun);
  EXPECT_EQ(
      Texts(capture),
      std::vector<std::string>{
          "fPOTSum This sub run has 4 total spills with an exposure of 2e+13 POT \n"
          "with cuts on beam quality, there are 3 good spills with an exposure of 1.5e+13\n"});
}

/// One subrun: its summary, its events and what the end-of-subrun messages say.
struct EndOfSubRunCase {
  char const* name;
  double totpot;
  int events;
  unsigned subRun;
  int spills;
  char const* eventNumber;
  char const* eventsPerPOT;          ///< the number after "Event per POT "
  std::vector<std::string> warnings; ///< the warnings of the end of the subrun
};

class EndOfSubRunMessages : public POTAnaTest,
                            public ::testing::WithParamInterface<EndOfSubRunCase> {};

TEST_P(EndOfSubRunMessages, ReportCountSubrunAndEventsPerPOT) {
  EndOfSubRunCase const& c = GetParam();
  POTAna module{Config("PotLabel: exposure")};
  module.beginJob();
  auto subRun =
      NewSubRun(c.subRun, {{"exposure", Summary(c.totpot, c.totpot, c.spills, c.spills)}});
  {
    mf::ScopedCapture quiet;
    BeginSubRun(module, *subRun);
  }
  Events({&module}, *subRun, c.events);
  mf::ScopedCapture capture;
  EndSubRun(module, *subRun);
  auto const texts = Texts(capture);
  ASSERT_EQ(texts.size(), 3u) << c.name;
  EXPECT_EQ(texts[0], std::string("Event Number ") + c.eventNumber + "\n") << c.name;
  EXPECT_EQ(texts[1], "Subrun Number " + std::to_string(c.subRun) + "\n") << c.name;
  EXPECT_EQ(texts[2], std::string("Event per POT ") + c.eventsPerPOT + "\n") << c.name;
  EXPECT_EQ(Texts(capture, mf::Severity::Warning), c.warnings) << c.name;
}

// 3 / 1e13 = 3e-13; 5 / 2e13 = 2.5e-13; no events over any exposure is 0. Without POT or without
// spills there is no ratio: 0 is recorded instead, with a warning naming run and subrun.
std::string const kNoPOT = "events per POT recorded as 0: no POT in run 1, subrun ";
std::string const kNoSpills = "POT per spill recorded as 0: no spills in run 1, subrun ";
INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfSubRunMessages,
    ::testing::Values(
        EndOfSubRunCase{"three events", 1.0e13, 3, 7, 2, "3", "3e-13", {}},
        EndOfSubRunCase{"five events", 2.0e13, 5, 0, 2, "5", "2.5e-13", {}},
        EndOfSubRunCase{"no events", 1.0e13, 0, 1, 2, "0", "0", {}},
        EndOfSubRunCase{"events without POT", 0.0, 2, 2, 2, "2", "0", {kNoPOT + "2\n"}},
        EndOfSubRunCase{
            "nothing at all", 0.0, 0, 4, 0, "0", "0", {kNoPOT + "4\n", kNoSpills + "4\n"}},
        EndOfSubRunCase{"POT without spills", 1.0e13, 1, 5, 0, "1", "1e-13", {kNoSpills + "5\n"}}),
    CaseName<EndOfSubRunCase>);

TEST_F(POTAnaTest, EachInstanceCountsItsOwnEvents) {
  POTAna first{Config("PotLabel: exposure")};
  POTAna second{Config("PotLabel: exposure")};
  auto subRun = NewSubRun(1, {{"exposure", Summary(1.0e13, 1.0e13, 1, 1)}});
  mf::ScopedCapture capture;
  for (POTAna* module : {&first, &second}) {
    module->beginJob();
    BeginSubRun(*module, *subRun);
  }
  Events({&first, &second}, *subRun, 3);
  capture.clear();
  EndSubRun(first, *subRun);
  EndSubRun(second, *subRun);
  auto const texts = Texts(capture);
  ASSERT_EQ(texts.size(), 6u);
  // Three events seen by each of two instances: each records 3, 3 / 1e13 events per POT.
  EXPECT_EQ(texts[0], "Event Number 3\n");
  EXPECT_EQ(texts[2], "Event per POT 3e-13\n");
  EXPECT_EQ(texts[3], "Event Number 3\n");
  EXPECT_EQ(texts[5], "Event per POT 3e-13\n");
}

TEST_F(POTAnaTest, TheCountStartsAgainInTheNextSubrun) {
  POTAna module{Config("PotLabel: exposure")};
  module.beginJob();
  mf::ScopedCapture capture;
  auto subRun1 = NewSubRun(1, {{"exposure", Summary(1.0e13, 1.0e13, 1, 1)}});
  BeginSubRun(module, *subRun1);
  Events({&module}, *subRun1, 4);
  EndSubRun(module, *subRun1);
  auto subRun2 = NewSubRun(2, {{"exposure", Summary(4.0e13, 4.0e13, 1, 1)}});
  BeginSubRun(module, *subRun2);
  Events({&module}, *subRun2, 2);
  EndSubRun(module, *subRun2);
  auto const texts = Texts(capture);
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts[1], "Event Number 4\n");
  EXPECT_EQ(texts[3], "Event per POT 4e-13\n");
  // 2 events over the second subrun's 4e13 POT: its own summary, not the first's.
  EXPECT_EQ(texts[5], "Event Number 2\n");
  EXPECT_EQ(texts[7], "Event per POT 5e-14\n");
}

TEST_F(POTAnaTest, AMissingSummaryIsProductNotFound) {
  POTAna module{Config("PotLabel: nosuchlabel")};
  module.beginJob();
  auto subRun = NewSubRun(1, {{"exposure", Summary(1.0e13, 1.0e13, 1, 1)}});
  try {
    BeginSubRun(module, *subRun);
    FAIL() << "no exception for a missing summary";
  } catch (art::Exception const& error) {
    EXPECT_EQ(error.category(), "ProductNotFound") << error.what();
  }
}

/// The fhicl error kind of `call`, or nothing when it throws none.
template <class Call> std::optional<fhicl::error> FhiclError(Call&& call) {
  try {
    call();
  } catch (fhicl::exception const& error) {
    return error.kind();
  }
  return std::nullopt;
}

TEST_F(POTAnaTest, ConstructionNeedsPotLabelButNotMCTruthModuleLabel) {
  EXPECT_EQ(FhiclError([] { POTAna module{Config("MCTruthModuleLabel: generator")}; }),
            fhicl::error::cant_find);
  EXPECT_EQ(FhiclError([] { POTAna module{Config("PotLabel: exposure")}; }), std::nullopt);
}

/// A reconfiguration and the label the module reads its summary with afterwards.
struct ReconfigureCase {
  char const* name;
  char const* config;
  std::optional<fhicl::error> error;
  char const* spills; ///< the spill count of the summary read at the next begin-subrun
};

class Reconfigure : public POTAnaTest, public ::testing::WithParamInterface<ReconfigureCase> {};

TEST_P(Reconfigure, ReadsMCTruthModuleLabelFirstThenPotLabel) {
  ReconfigureCase const& c = GetParam();
  POTAna module{Config("PotLabel: exposure")};
  module.beginJob();
  EXPECT_EQ(FhiclError([&] { module.reconfigure(Config(c.config)); }), c.error) << c.name;
  // "exposure" has 4 spills, "beam" 9: the message tells which one was read.
  auto subRun = NewSubRun(
      1, {{"exposure", Summary(2.0e13, 2.0e13, 4, 4)}, {"beam", Summary(3.0e13, 3.0e13, 9, 9)}});
  mf::ScopedCapture capture;
  BeginSubRun(module, *subRun);
  auto const texts = Texts(capture);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind(std::string("fPOTSum This sub run has ") + c.spills + " total", 0), 0u)
      << c.name << ": " << texts[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reconfigure,
    ::testing::Values(ReconfigureCase{"both keys", "MCTruthModuleLabel: generator PotLabel: beam",
                                      std::nullopt, "9"},
                      // The missing key throws before PotLabel is read: the old label stays.
                      ReconfigureCase{"no MCTruthModuleLabel", "PotLabel: beam",
                                      fhicl::error::cant_find, "4"},
                      ReconfigureCase{"no PotLabel", "MCTruthModuleLabel: generator",
                                      fhicl::error::cant_find, "4"}),
    CaseName<ReconfigureCase>);

} // namespace

/*
 * Tests art::TFileService, which files ROOT objects made through it under a directory named after
 * the module label whose construction or processing is under way. It tracks that module through
 * the activity registry's pre and post module signals. The fixture configures the service by name
 * with a file name and makes it; the tests then fire the signals by hand, end the job and read the
 * file back with TFile. An existing file of the same name is replaced only once sPostBeginJob has
 * fired, so a job that stops earlier leaves it as it was.
 */
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "art_root_io/TFileService.h"
#include "canvas/Persistency/Provenance/ModuleDescription.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/parse.h"

#include "TFile.h"
#include "TH1F.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TFileServiceTest : ::testing::Test {
  ~TFileServiceTest() override { registry.reset(); }

  // Configures the service by name from a one-line document holding fileName, then makes every
  // configured service. An unwritable path therefore throws from here.
  void configure(std::string const& fileName) {
    registry.configure("TFileService", art::ServiceRegistry::linkedService("TFileService"),
                       fhicl::parse_document_string("fileName: \"" + fileName + "\""));
    registry.makeAll();
  }

  art::ServiceRegistry& registry = art::ServiceRegistry::instance();
};

TEST_F(TFileServiceTest, MakesObjectsInTheDirectoryOfTheCallingModule) {
  configure("tfileservice_test.root");
  art::ModuleDescription const tracker{"tracker", "KalmanTrack", art::ModuleKind::Producer, "T"};
  art::ModuleDescription const other{"other", "Ana", art::ModuleKind::Analyzer, "T"};
  auto& activities = registry.activityRegistry();
  {
    art::ServiceHandle<art::TFileService> const tfs;
    EXPECT_EQ(tfs->fileName(), "tfileservice_test.root");
    // While tracker is running, make files objects under "tracker", and mkdir nests "views" inside
    // it, giving "tracker/views/x".
    activities.sPreModule.invoke(tracker);
    tfs->make<TH1F>("hits", "hits", 10, 0.0, 10.0)->Fill(3.5);
    tfs->mkdir("views").make<TH1F>("x", "x view", 4, 0.0, 4.0)->Fill(1.0, 2.0);
    activities.sPostModule.invoke(tracker);
    // The construction signals select a directory just as the run signals do, so the two "hits"
    // histograms do not clash: they land in different directories.
    activities.sPreModuleConstruction.invoke(other);
    tfs->make<TH1F>("hits", "other hits", 5, 0.0, 5.0);
    activities.sPostModuleConstruction.invoke(other);
  }
  activities.sPostBeginJob.invoke();
  activities.sPostEndJob.invoke(); // the service writes and closes its file

  auto file = std::make_unique<TFile>("tfileservice_test.root");
  ASSERT_FALSE(file->IsZombie());
  auto* hits = file->Get<TH1F>("tracker/hits");
  ASSERT_NE(hits, nullptr);
  EXPECT_DOUBLE_EQ(hits->GetBinContent(4), 1.0); // 3.5 falls in bin 4 of 10 over [0,10)
  auto* x = file->Get<TH1F>("tracker/views/x");
  ASSERT_NE(x, nullptr);
  EXPECT_DOUBLE_EQ(x->GetBinContent(2), 2.0); // weight 2 at 1.0: bin 2 of 4 over [0,4)
  auto* otherHits = file->Get<TH1F>("other/hits");
  ASSERT_NE(otherHits, nullptr);
  EXPECT_EQ(otherHits->GetNbinsX(), 5);
}

TEST_F(TFileServiceTest, ReplacesThePreviousFileOnceTheJobHasBegun) {
  struct Case {
    char const* name;
    bool began;
    bool ended;
    char const* kept; // the histogram the file holds afterwards
  };
  // Both jobs that reached sPostBeginJob leave "made" in the file. Only the job that stopped
  // before it keeps "previous".
  for (Case const& c :
       {Case{"ended", true, true, "made"}, Case{"failed after it began", true, false, "made"},
        Case{"failed before it began", false, false, "previous"}}) {
    {
      // Each pass rewrites the previous file with one "previous" histogram, and the file is closed
      // at the end of this scope.
      TFile previous{"tfileservice_previous.root", "RECREATE"};
      previous.cd();
      (new TH1F("previous", "previous", 1, 0.0, 1.0))->Write();
    }
    configure("tfileservice_previous.root");
    auto& activities = registry.activityRegistry();
    art::ServiceHandle<art::TFileService>()->make<TH1F>("made", "made", 1, 0.0, 1.0);
    if (c.began)
      activities.sPostBeginJob.invoke();
    if (c.ended)
      activities.sPostEndJob.invoke();
    // Resetting destroys the service. In the failed cases this happens without sPostEndJob, which
    // is when the kept content is decided.
    registry.reset();

    TFile file{"tfileservice_previous.root"};
    ASSERT_FALSE(file.IsZombie()) << c.name;
    EXPECT_NE(file.Get<TH1F>(c.kept), nullptr) << c.name;
    // The other histogram must be absent, which shows the file was replaced whole and not merged.
    EXPECT_EQ(file.Get<TH1F>(c.kept == std::string{"made"} ? "previous" : "made"), nullptr)
        << c.name;
  }
}

TEST_F(TFileServiceTest, UnwritableFileIsAConfigurationError) {
  // The exception comes out of configure, which also makes the service and so tries to open the
  // file.
  EXPECT_THROW(configure("/nonexistent-directory/hist.root"), art::Exception);
}

} // namespace

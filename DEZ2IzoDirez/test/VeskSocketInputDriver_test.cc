// The socket input driver on its own: which principals it hands over, its error categories and
// its counts of bad reads and corrupted events.
#include "FrameServer.h"
#include "art/Framework/Core/InputSourceDescription.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "canvas/Utilities/Exception.h"
#include "daq2raw/VeskSocketInputDriver.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using sockettest::Bytes;
using sockettest::Concat;
using sockettest::Frame;
using sockettest::OneShotServer;

/// What the framework gives a driver: a registry, a source helper and a registry helper.
class DriverTest : public ::testing::Test {
protected:
  std::unique_ptr<daq2raw::VeskSocketInputDriver> MakeDriver(const std::string& keys) {
    auto driver = std::make_unique<daq2raw::VeskSocketInputDriver>(
        fhicl::parse_document_string(keys), fProducts, fHelper);
    fProducts.registerProducts(fRegistry);
    return driver;
  }

  /// readFile on `name`, checking the file block it hands back.
  static void Open(daq2raw::VeskSocketInputDriver& driver, const std::string& name) {
    art::FileBlock* block = nullptr;
    driver.readFile(name, block);
    std::unique_ptr<art::FileBlock> owned{block};
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->fileName(), name);
  }

  art::ProductRegistry fRegistry{"TEST"};
  art::ActivityRegistry fActivities;
  art::InputSourceDescription fDescription{
      art::ModuleDescription{"source", "VeskSocketInput", art::ModuleKind::Source, "TEST"},
      fRegistry, fActivities};
  art::SourceHelper fHelper{fDescription};
  art::ProductRegistryHelper fProducts;
};

TEST_F(DriverTest, NewRunAndSubrunOnlyWhenTheirNumbersChange) {
  // Same subrun number 2 in runs 1 and 4: the run change still opens a new subrun.
  OneShotServer server{Bytes(
      Concat({Frame(1, 2, 1, {}), Frame(1, 2, 2, {9u}), Frame(1, 3, 3, {}), Frame(4, 3, 1, {})}))};
  auto driver = MakeDriver("");
  Open(*driver, server.Name());
  struct Step {
    bool newRun, newSubRun;
    unsigned run, subRun, event;
  };
  const Step expected[] = {{true, true, 1, 2, 1},
                           {false, false, 1, 2, 2},
                           {false, true, 1, 3, 3},
                           {true, true, 4, 3, 1}};
  std::unique_ptr<art::RunPrincipal> run;
  std::unique_ptr<art::SubRunPrincipal> subRun;
  for (const Step& step : expected) {
    art::RunPrincipal* newRun = nullptr;
    art::SubRunPrincipal* newSubRun = nullptr;
    art::EventPrincipal* newEvent = nullptr;
    ASSERT_TRUE(driver->readNext(run.get(), subRun.get(), newRun, newSubRun, newEvent));
    std::unique_ptr<art::EventPrincipal> event{newEvent};
    EXPECT_EQ(newRun != nullptr, step.newRun) << "event " << step.event;
    EXPECT_EQ(newSubRun != nullptr, step.newSubRun) << "event " << step.event;
    if (newRun != nullptr)
      run.reset(newRun);
    if (newSubRun != nullptr)
      subRun.reset(newSubRun);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(run->run(), step.run);
    EXPECT_EQ(subRun->run(), step.run);
    EXPECT_EQ(subRun->subRun(), step.subRun);
    EXPECT_EQ(event->id().run(), step.run);
    EXPECT_EQ(event->id().subRun(), step.subRun);
    EXPECT_EQ(event->id().event(), step.event);
  }
  // The server closed after the last frame: the input ends, and stays ended.
  for (int again = 0; again != 2; ++again) {
    art::RunPrincipal* newRun = nullptr;
    art::SubRunPrincipal* newSubRun = nullptr;
    art::EventPrincipal* newEvent = nullptr;
    EXPECT_FALSE(driver->readNext(run.get(), subRun.get(), newRun, newSubRun, newEvent));
    EXPECT_EQ(newRun, nullptr);
    EXPECT_EQ(newSubRun, nullptr);
    EXPECT_EQ(newEvent, nullptr);
  }
  EXPECT_EQ(driver->badReadCount(), 0);
  EXPECT_EQ(driver->corruptEventCount(), 0);
  driver->closeCurrentFile();
}

TEST_F(DriverTest, OutParametersHoldOnlyWhatIsHandedOver) {
  // A caller that keeps its out variables from the previous call: the second frame is in the
  // same run and subrun, so only an event may come back; at the end nothing comes back.
  OneShotServer server{Bytes(Concat({Frame(3, 1, 1, {}), Frame(3, 1, 2, {})}))};
  auto driver = MakeDriver("");
  Open(*driver, server.Name());
  art::RunPrincipal* newRun = nullptr;
  art::SubRunPrincipal* newSubRun = nullptr;
  art::EventPrincipal* newEvent = nullptr;
  ASSERT_TRUE(driver->readNext(nullptr, nullptr, newRun, newSubRun, newEvent));
  const std::unique_ptr<art::RunPrincipal> run{newRun};
  const std::unique_ptr<art::SubRunPrincipal> subRun{newSubRun};
  const std::unique_ptr<art::EventPrincipal> firstEvent{newEvent};
  ASSERT_NE(run, nullptr);
  ASSERT_NE(subRun, nullptr);
  ASSERT_NE(firstEvent, nullptr);

  ASSERT_TRUE(driver->readNext(run.get(), subRun.get(), newRun, newSubRun, newEvent));
  EXPECT_EQ(newRun, nullptr);
  EXPECT_EQ(newSubRun, nullptr);
  ASSERT_NE(newEvent, firstEvent.get());
  const std::unique_ptr<art::EventPrincipal> secondEvent{newEvent};
  EXPECT_EQ(secondEvent->id().event(), 2u);

  newRun = run.get();
  newSubRun = subRun.get();
  EXPECT_FALSE(driver->readNext(run.get(), subRun.get(), newRun, newSubRun, newEvent));
  EXPECT_EQ(newRun, nullptr);
  EXPECT_EQ(newSubRun, nullptr);
  EXPECT_EQ(newEvent, nullptr);
}

TEST_F(DriverTest, CountsBadReadsAndCorruptedEventsApart) {
  const struct {
    const char* what;
    std::string bytes;
    art::errors::ErrorCodes code;
    int badReads, corruptEvents;
  } cases[] = {
      {"truncated payload", Bytes(Frame(1, 0, 2, {7u, 8u}), 16 + 4), art::errors::FileReadError, 1,
       0},
      {"truncated header", Bytes({1u, 1u}), art::errors::FileReadError, 1, 0},
      {"oversized", Bytes(Frame(1, 0, 2, {1u, 2u, 3u})), art::errors::DataCorruption, 0, 1},
      {"event 0", Bytes(Frame(1, 0, 0, {})), art::errors::DataCorruption, 0, 1},
  };
  for (const auto& c : cases) {
    OneShotServer server{Bytes(Frame(1, 0, 1, {5u})) + c.bytes};
    auto driver = MakeDriver("MaxEventSizeBytes: 8");
    Open(*driver, server.Name());
    art::RunPrincipal* newRun = nullptr;
    art::SubRunPrincipal* newSubRun = nullptr;
    art::EventPrincipal* newEvent = nullptr;
    ASSERT_TRUE(driver->readNext(nullptr, nullptr, newRun, newSubRun, newEvent)) << c.what;
    std::unique_ptr<art::RunPrincipal> run{newRun};
    std::unique_ptr<art::SubRunPrincipal> subRun{newSubRun};
    std::unique_ptr<art::EventPrincipal> event{newEvent};
    art::RunPrincipal* nextRun = nullptr;
    art::SubRunPrincipal* nextSubRun = nullptr;
    art::EventPrincipal* nextEvent = nullptr;
    try {
      driver->readNext(run.get(), subRun.get(), nextRun, nextSubRun, nextEvent);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const art::Exception& error) {
      EXPECT_EQ(error.categoryCode(), c.code) << c.what << ": " << error.what();
    }
    EXPECT_EQ(nextEvent, nullptr) << c.what;
    EXPECT_EQ(driver->badReadCount(), c.badReads) << c.what;
    EXPECT_EQ(driver->corruptEventCount(), c.corruptEvents) << c.what;
    // The connection was given up: the input has ended.
    EXPECT_FALSE(driver->readNext(run.get(), subRun.get(), nextRun, nextSubRun, nextEvent))
        << c.what;
  }
}

TEST_F(DriverTest, FailedPutLeavesNothingBehind) {
  // A driver whose product was never registered cannot put it: the error reaches the caller,
  // nothing is handed over, and the run, subrun and event made for the frame are released
  // (the leak checker of the sanitizer build would report them otherwise).
  OneShotServer server{Bytes(Frame(2, 1, 1, {6u}))};
  daq2raw::VeskSocketInputDriver driver{fhicl::parse_document_string(""), fProducts, fHelper};
  Open(driver, server.Name());
  art::RunPrincipal* newRun = nullptr;
  art::SubRunPrincipal* newSubRun = nullptr;
  art::EventPrincipal* newEvent = nullptr;
  try {
    driver.readNext(nullptr, nullptr, newRun, newSubRun, newEvent);
    ADD_FAILURE() << "no exception";
  } catch (const art::Exception& error) {
    EXPECT_EQ(error.categoryCode(), art::errors::ProductRegistrationFailure) << error.what();
  }
  EXPECT_EQ(newRun, nullptr);
  EXPECT_EQ(newSubRun, nullptr);
  EXPECT_EQ(newEvent, nullptr);
}

TEST_F(DriverTest, RefusesFewerThanOneReadAttempt) {
  try {
    MakeDriver("MaxReadAttempts: 0");
    ADD_FAILURE() << "no exception";
  } catch (const art::Exception& error) {
    EXPECT_EQ(error.categoryCode(), art::errors::Configuration);
    EXPECT_NE(std::string(error.what()).find("MaxReadAttempts must be 1 or more, not 0"),
              std::string::npos)
        << error.what();
  }
}

} // namespace

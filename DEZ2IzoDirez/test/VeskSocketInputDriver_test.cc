// The socket input driver on its own: which principals it hands over, its error categories, its
// counts of bad reads and corrupted events, and what it does with every kind of peer (each case
// bounded by the driver's deadlines and, should those fail, by the peer's safety time).
#include "FrameServer.h"
#include "RawData/FlatDAQData.h"
#include "art/Framework/Core/InputSourceDescription.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "canvas/Persistency/Common/Wrapper.h"
#include "canvas/Utilities/Exception.h"
#include "daq2raw/VeskSocketInputDriver.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using sockettest::Bytes;
using sockettest::Concat;
using sockettest::Frame;
using sockettest::OneShotServer;
using sockettest::tcp;

/// What the framework gives a driver: a registry, a source helper and a registry helper.
class DriverTest : public ::testing::Test {
protected:
  /// A driver configured with `keys`; fileNames names a placeholder input unless `keys` sets it.
  std::unique_ptr<daq2raw::VeskSocketInputDriver> MakeDriver(const std::string& keys) {
    // The placeholder fileNames comes first in the text, so a fileNames inside keys is the value
    // that counts, as the "fileNames: []" case shows; the driver declares its products while it is
    // being built, and only then are they put into fRegistry.
    auto driver = std::make_unique<daq2raw::VeskSocketInputDriver>(
        fhicl::parse_document_string("fileNames: [ \"127.0.0.1:1\" ] " + keys), fProducts, fHelper);
    fProducts.registerProducts(fRegistry);
    return driver;
  }

  /// readFile on `name`, checking the file block it hands back.
  static void Open(daq2raw::VeskSocketInputDriver& driver, const std::string& name) {
    art::FileBlock* block = nullptr;
    // readFile returns the FileBlock through the out parameter, and owned deletes it when Open
    // returns.
    driver.readFile(name, block);
    std::unique_ptr<art::FileBlock> owned{block};
    // A failing ASSERT here returns only from Open, and the calling test goes on.
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->fileName(), name);
  }

  // The registry and the module description use the process name "TEST".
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
  // The fourth frame has subrun number 3, like the third, but it is in run 4, so it still opens a
  // new subrun as well as a new run; the third frame changes only the subrun.
  const Step expected[] = {{true, true, 1, 2, 1},
                           {false, false, 1, 2, 2},
                           {false, true, 1, 3, 3},
                           {true, true, 4, 3, 1}};
  // The current principals are passed back on each call so the driver can compare the next frame's
  // numbers with them.
  std::unique_ptr<art::RunPrincipal> run;
  std::unique_ptr<art::SubRunPrincipal> subRun;
  for (const Step& step : expected) {
    art::RunPrincipal* newRun = nullptr;
    art::SubRunPrincipal* newSubRun = nullptr;
    art::EventPrincipal* newEvent = nullptr;
    ASSERT_TRUE(driver->readNext(run.get(), subRun.get(), newRun, newSubRun, newEvent));
    // The caller owns what readNext hands over, so each principal goes into a unique_ptr.
    std::unique_ptr<art::EventPrincipal> event{newEvent};
    EXPECT_EQ(newRun != nullptr, step.newRun) << "event " << step.event;
    EXPECT_EQ(newSubRun != nullptr, step.newSubRun) << "event " << step.event;
    // run and subRun are replaced only when new ones come back; otherwise the earlier principals
    // stay current for the checks below.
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

  // newRun and newSubRun still point to the principals handed over by the first call, so the
  // driver has to clear them itself.
  ASSERT_TRUE(driver->readNext(run.get(), subRun.get(), newRun, newSubRun, newEvent));
  EXPECT_EQ(newRun, nullptr);
  EXPECT_EQ(newSubRun, nullptr);
  ASSERT_NE(newEvent, firstEvent.get());
  const std::unique_ptr<art::EventPrincipal> secondEvent{newEvent};
  EXPECT_EQ(secondEvent->id().event(), 2u);

  // The out variables are set to non-null values again, so the expectations below show that the
  // call at the end of the input clears them.
  newRun = run.get();
  newSubRun = subRun.get();
  EXPECT_FALSE(driver->readNext(run.get(), subRun.get(), newRun, newSubRun, newEvent));
  EXPECT_EQ(newRun, nullptr);
  EXPECT_EQ(newSubRun, nullptr);
  EXPECT_EQ(newEvent, nullptr);
}

TEST_F(DriverTest, CountsBadReadsAndCorruptedEventsApart) {
  // Every case starts with a valid first frame of 16 header bytes and one payload word, which fits
  // within MaxEventSizeBytes 8 (two words). The truncated payload case has 20 of its 24 bytes: the
  // header and one of its two words. The truncated header case has 8 of 16 bytes. The oversized
  // case announces 12 bytes, which is over the limit.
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
    // The first call has to hand over the valid first frame before the bad bytes are read.
    ASSERT_TRUE(driver->readNext(nullptr, nullptr, newRun, newSubRun, newEvent)) << c.what;
    std::unique_ptr<art::RunPrincipal> run{newRun};
    std::unique_ptr<art::SubRunPrincipal> subRun{newSubRun};
    std::unique_ptr<art::EventPrincipal> event{newEvent};
    art::RunPrincipal* nextRun = nullptr;
    art::SubRunPrincipal* nextSubRun = nullptr;
    art::EventPrincipal* nextEvent = nullptr;
    try {
      // The second call reads the bad frame, and a return without an exception is recorded as a
      // failure.
      driver->readNext(run.get(), subRun.get(), nextRun, nextSubRun, nextEvent);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const art::Exception& error) {
      EXPECT_EQ(error.categoryCode(), c.code) << c.what << ": " << error.what();
    }
    EXPECT_EQ(nextEvent, nullptr) << c.what;
    // A broken transfer counts only as a bad read, and a refused frame counts only as a corrupted
    // event.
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
  // The driver is built directly instead of through MakeDriver, so registerProducts never runs,
  // and putting the product fails with ProductRegistrationFailure.
  daq2raw::VeskSocketInputDriver driver{
      fhicl::parse_document_string("fileNames: [ \"" + server.Name() + "\" ]"), fProducts, fHelper};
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
  // All three out parameters stay null, so the caller has nothing to release.
  EXPECT_EQ(newRun, nullptr);
  EXPECT_EQ(newSubRun, nullptr);
  EXPECT_EQ(newEvent, nullptr);
}

TEST_F(DriverTest, SettingsAreAcceptedOrRefused) {
  // Times below one millisecond are refused, naming the setting, except IdleTimeoutSeconds 0
  // (no limit); a refusal is a Configuration error, "" marks an accepted setting.
  const struct {
    const char* keys;
    const char* error;
  } cases[] = {
      {"", ""},
      {"fileNames: []", "fileNames is empty: name at least one \"host:port\" to read from"},
      {"MaxReadAttempts: 0", "MaxReadAttempts must be 1 or more, not 0"},
      {"MaxReadAttempts: 1", ""},
      {"ConnectTimeoutSeconds: 0.001", ""},
      {"ConnectTimeoutSeconds: 1e9", ""},
      {"ConnectTimeoutSeconds: 0.0009",
       "ConnectTimeoutSeconds must be from 0.001 (one millisecond) to 1e9 seconds, not 0.0009"},
      {"ConnectTimeoutSeconds: 1e-12",
       "ConnectTimeoutSeconds must be from 0.001 (one millisecond) to 1e9 seconds, not 1e-12"},
      {"ConnectTimeoutSeconds: -1",
       "ConnectTimeoutSeconds must be from 0.001 (one millisecond) to 1e9 seconds, not -1"},
      {"ConnectTimeoutSeconds: 2e9",
       "ConnectTimeoutSeconds must be from 0.001 (one millisecond) to 1e9 seconds, not 2e+09"},
      {"FrameTimeoutSeconds: 0.25", ""},
      {"FrameTimeoutSeconds: 0",
       "FrameTimeoutSeconds must be from 0.001 (one millisecond) to 1e9 seconds, not 0"},
      {"FrameTimeoutSeconds: 1e-300",
       "FrameTimeoutSeconds must be from 0.001 (one millisecond) to 1e9 seconds, not 1e-300"},
      {"IdleTimeoutSeconds: 0", ""},
      {"IdleTimeoutSeconds: 0.001", ""},
      {"IdleTimeoutSeconds: 1e-300", "IdleTimeoutSeconds must be 0 (no limit) or from 0.001 (one "
                                     "millisecond) to 1e9 seconds, not 1e-300"},
      {"IdleTimeoutSeconds: 0.0005", "IdleTimeoutSeconds must be 0 (no limit) or from 0.001 (one "
                                     "millisecond) to 1e9 seconds, not 0.0005"},
      {"IdleTimeoutSeconds: -0.5", "IdleTimeoutSeconds must be 0 (no limit) or from 0.001 (one "
                                   "millisecond) to 1e9 seconds, not -0.5"},
      {"KeepAliveSeconds: 1", ""},
      {"KeepAliveSeconds: 32767", ""},
      {"KeepAliveSeconds: 0", "KeepAliveSeconds must be from 1 to 32767, not 0"},
      {"KeepAliveSeconds: 32768", "KeepAliveSeconds must be from 1 to 32767, not 32768"},
      {"MaxEventSizeBytes: 16", ""},
  };
  for (const auto& c : cases) {
    try {
      // The constructor throws on a refused setting, so reaching the next line means the setting
      // was accepted.
      MakeDriver(c.keys);
      EXPECT_STREQ(c.error, "") << c.keys << ": accepted";
    } catch (const art::Exception& error) {
      EXPECT_EQ(error.categoryCode(), art::errors::Configuration) << c.keys;
      EXPECT_NE(std::string(c.error), "") << c.keys << ": refused with " << error.what();
      // The message only has to contain the expected text, so the driver may add context around
      // it.
      EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
    }
  }
}

/// The TCP timer of the connection from this machine to 127.0.0.1:`peerPort`, as the system
/// shows it in /proc/net/tcp: {timer kind, seconds to expiry}; kind 2 is the keep-alive timer, 0
/// none. {-1, 0} when there is no such connection.
std::pair<int, double> ConnectionTimer(unsigned short peerPort) {
  std::ifstream table{"/proc/net/tcp"};
  std::string line;
  std::getline(table, line); // column titles
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", peerPort);
  while (std::getline(table, line)) {
    std::istringstream fields{line};
    std::string slot, local, remote, state, queues, timer;
    // The columns are read in order: slot, local and remote address, state, queues, then timer.
    fields >> slot >> local >> remote >> state >> queues >> timer;
    // Only the driver's own socket has the peer's port as its remote end, so this skips the peer's
    // accepted socket as well as every connection that is not established.
    if (remote != wanted || state != "01") // 01: established
      continue;
    // "kk:tttttttt": timer kind, then its expiry in hundredths of a second (hexadecimal).
    return {std::stoi(timer.substr(0, 2), nullptr, 16),
            static_cast<double>(std::stoul(timer.substr(3), nullptr, 16)) / 100.0};
  }
  return {-1, 0.0};
}

TEST_F(DriverTest, KeepAliveWatchesTheConnection) {
  // Hold keeps the connection open and silent, so the keep-alive timer is armed when the table is
  // read.
  sockettest::ScriptedPeer peer{{sockettest::Hold()}};
  auto driver = MakeDriver("KeepAliveSeconds: 7");
  Open(*driver, peer.Name());
  const auto [kind, seconds] = ConnectionTimer(peer.Port());
  EXPECT_EQ(kind, 2) << "no keep-alive timer on the connection";
  EXPECT_GT(seconds, 0.0);
  // The timer counts down from the configured 7 s, so any value above 0 and up to 7 s shows that
  // the setting was applied.
  EXPECT_LE(seconds, 7.0);
  driver->closeCurrentFile();
}

/// How a case ended: the events read ("run/subrun/event"), then the error, if any.
struct Outcome {
  std::vector<std::string> events;
  int code = 0; ///< art::errors code of the error; 0 when the input ended cleanly
  std::string message;
};

/// Reads `name` to its end or its first error.
Outcome ReadAll(daq2raw::VeskSocketInputDriver& driver, const std::string& name) {
  Outcome outcome;
  try {
    art::FileBlock* block = nullptr;
    driver.readFile(name, block);
    // readFile hands over a FileBlock, and owned deletes it when the try block ends, whether or
    // not an exception is thrown.
    std::unique_ptr<art::FileBlock> owned{block};
    std::unique_ptr<art::RunPrincipal> run;
    std::unique_ptr<art::SubRunPrincipal> subRun;
    while (true) {
      art::RunPrincipal* newRun = nullptr;
      art::SubRunPrincipal* newSubRun = nullptr;
      art::EventPrincipal* newEvent = nullptr;
      // The flag is checked only after the out parameters are taken over, so anything handed over
      // is owned and freed even on the last call.
      const bool more = driver.readNext(run.get(), subRun.get(), newRun, newSubRun, newEvent);
      if (newRun != nullptr)
        run.reset(newRun);
      if (newSubRun != nullptr)
        subRun.reset(newSubRun);
      // Each event is freed at the end of its iteration; only its "run/subrun/event" text is kept.
      const std::unique_ptr<art::EventPrincipal> event{newEvent};
      if (event != nullptr) {
        outcome.events.push_back(std::to_string(event->id().run()) + "/" +
                                 std::to_string(event->id().subRun()) + "/" +
                                 std::to_string(event->id().event()));
      }
      if (!more)
        break;
    }
  } catch (const art::Exception& error) {
    outcome.code = error.categoryCode();
    outcome.message = error.what();
  }
  return outcome;
}

TEST_F(DriverTest, PayloadMemoryFollowsTheBytesThatArrive) {
  // A peer that announces 2^28 payload words (1 GiB, the default limit) and sends 100 bytes:
  // the driver holds memory for at most a chunk of them, not for the announced gigabyte.
  using Driver = daq2raw::VeskSocketInputDriver;
  {
    // 1 << 28 words is 268435456 words, or 1073741824 bytes, for run 1, subrun 0 and event 1;
    // after the header only 100 bytes arrive before the peer closes.
    OneShotServer server{Bytes({1u << 28, 1u, 0u, 1u}) + std::string(100, 'x')};
    auto driver = MakeDriver("");
    const Outcome outcome = ReadAll(*driver, server.Name());
    EXPECT_EQ(outcome.code, art::errors::FileReadError) << outcome.message;
    EXPECT_NE(outcome.message.find("closed after 100 of 1073741824 bytes of the event payload of "
                                   "frame 1 (event 1/0/1)"),
              std::string::npos)
        << outcome.message;
    // Whatever the frame announces, the driver's buffer grows only with the bytes that arrive, so
    // it stays within one chunk.
    EXPECT_LE(driver->currentEventCapacity(), Driver::kPayloadChunkBytes);
  }
  // 3 MiB and 3 words of payload arrive in several chunks and come out whole, in memory of at
  // most twice their size.
  const std::size_t words = 3 * (Driver::kPayloadChunkBytes / 4) + 3;
  std::vector<std::uint32_t> payload(words);
  for (std::size_t i = 0; i < words; ++i)
    payload[i] = static_cast<std::uint32_t>(i * 2654435761u);
  OneShotServer server{Bytes(Frame(1, 0, 1, payload))};
  auto driver = MakeDriver("");
  Open(*driver, server.Name());
  art::RunPrincipal* newRun = nullptr;
  art::SubRunPrincipal* newSubRun = nullptr;
  art::EventPrincipal* newEvent = nullptr;
  ASSERT_TRUE(driver->readNext(nullptr, nullptr, newRun, newSubRun, newEvent));
  const std::unique_ptr<art::RunPrincipal> run{newRun};
  const std::unique_ptr<art::SubRunPrincipal> subRun{newSubRun};
  const std::unique_ptr<art::EventPrincipal> event{newEvent};
  std::vector<std::vector<char>> records;
  // A failing ASSERT inside the lambda ends only that call of the lambda; the size checks below
  // still catch a missing record.
  event->forEachProduct([&](art::BranchDescription const&, art::EDProduct const& product) {
    const auto* wrapper =
        dynamic_cast<const art::Wrapper<std::vector<rawdata::FlatDAQData>>*>(&product);
    ASSERT_NE(wrapper, nullptr);
    for (const rawdata::FlatDAQData& record : *wrapper->product())
      records.push_back(record.fRawBuffer);
  });
  ASSERT_EQ(records.size(), 1u);
  // The record holds only the payload bytes, without the 16 header bytes.
  ASSERT_EQ(records[0].size(), 4 * words);
  EXPECT_EQ(std::memcmp(records[0].data(), payload.data(), 4 * words), 0);
  EXPECT_GE(driver->currentEventCapacity(), 4 * words);
  // A capacity between the payload size and twice that size shows growth by chunks or doubling,
  // not a fresh allocation for each chunk.
  EXPECT_LE(driver->currentEventCapacity(), 2 * 4 * words);
}

TEST_F(DriverTest, EveryKindOfPeerEndsWithinTheDeadlines) {
  using namespace sockettest;
  using namespace std::chrono_literals;
  // good is 16 + 8 = 24 bytes, and second is 16 + 12 = 28 bytes.
  const std::string good = Bytes(Frame(1, 0, 1, {0x11u, 0x12u}));
  const std::string second = Bytes(Frame(1, 0, 2, {7u, 8u, 9u}));
  // "GET " read as a little-endian word count: 0x20544547 = 542393671 words = 2169574684 bytes.
  const std::string garbage = "GET / HTTP/1.1\r\nHost: daq\r\n\r\n";
  // The probe acceptor takes an ephemeral port and frees it when the block ends, so connecting to
  // freePort usually meets no listener, as the "nobody listening" case expects.
  unsigned short freePort = 0;
  {
    boost::asio::io_context io;
    tcp::acceptor probe{io, tcp::endpoint{boost::asio::ip::address_v4::loopback(), 0}};
    freePort = probe.local_endpoint().port();
  }
  enum Listener { kScripted, kNobody, kFull };
  const struct {
    const char* behaviour;
    Listener listener;
    std::vector<Step> steps;
    std::string keys;
    std::vector<std::string> events;
    int code;
    std::string message;
  } cases[] = {
      {"well-formed", kScripted, {Send(good + second), Close()}, "", {"1/0/1", "1/0/2"}, 0, ""},
      {"byte by byte (2 ms apart)",
       kScripted,
       Trickle(good + second, 2ms),
       "FrameTimeoutSeconds: 0.5",
       {"1/0/1", "1/0/2"},
       0,
       ""},
      {"silent 1 s before its first frame",
       kScripted,
       {Pause(1000ms), Send(good), Close()},
       "FrameTimeoutSeconds: 0.3",
       {"1/0/1"},
       0,
       ""},
      {"silent after connect, idle limit 0.5 s",
       kScripted,
       {Hold()},
       "IdleTimeoutSeconds: 0.5",
       {},
       art::errors::FileReadError,
       "no frame from \"127.0.0.1:%PORT%\" within IdleTimeoutSeconds 0.5 s after frame 0"},
      {"silent after a frame, idle limit 0.5 s",
       kScripted,
       {Send(good), Hold()},
       "IdleTimeoutSeconds: 0.5",
       {"1/0/1"},
       art::errors::FileReadError,
       "within IdleTimeoutSeconds 0.5 s after frame 1"},
      {"stalled in the header",
       kScripted,
       {Send(good.substr(0, 10)), Hold()},
       "FrameTimeoutSeconds: 0.5",
       {},
       art::errors::FileReadError,
       "\"127.0.0.1:%PORT%\" sent only 10 of 16 bytes of the event header of frame 1 within "
       "FrameTimeoutSeconds 0.5 s of the frame's first byte"},
      {"stalled in the payload",
       kScripted,
       {Send(good + second.substr(0, 20)), Hold()},
       "FrameTimeoutSeconds: 0.5",
       {"1/0/1"},
       art::errors::FileReadError,
       "sent only 4 of 12 bytes of the event payload of frame 2 (event 1/0/2) within "
       "FrameTimeoutSeconds 0.5 s"},
      {"closed in the payload",
       kScripted,
       {Send(good + second.substr(0, 24)), Close()},
       "",
       {"1/0/1"},
       art::errors::FileReadError,
       "connection to \"127.0.0.1:%PORT%\" closed after 8 of 12 bytes of the event payload of "
       "frame 2 (event 1/0/2)"},
      {"reset after connect, before any frame",
       kScripted,
       {Pause(200ms), Reset()},
       "",
       {},
       art::errors::FileReadError,
       "waiting for frame 1 from \"127.0.0.1:%PORT%\" failed: Connection reset by peer"},
      {"reset after a frame",
       kScripted,
       {Send(good), Pause(200ms), Reset()},
       "",
       {"1/0/1"},
       art::errors::FileReadError,
       "waiting for frame 2 from \"127.0.0.1:%PORT%\" failed: Connection reset by peer"},
      {"huge size",
       kScripted,
       {Send(Bytes({0xffffffffu, 1u, 0u, 1u})), Hold()},
       "",
       {},
       art::errors::DataCorruption,
       "event 1/0/1 announces 17179869180 payload bytes, more than MaxEventSizeBytes 1073741824"},
      {"garbage (an HTTP request)",
       kScripted,
       {Send(garbage), Hold()},
       "",
       {},
       art::errors::DataCorruption,
       "announces 2169574684 payload bytes"},
      {"nobody listening",
       kNobody,
       {},
       "",
       {},
       art::errors::FileOpenError,
       "cannot connect to \"127.0.0.1:%PORT%\": Connection refused"},
      {"listening, never accepting",
       kFull,
       {},
       "ConnectTimeoutSeconds: 0.5",
       {},
       art::errors::FileOpenError,
       "cannot connect to \"127.0.0.1:%PORT%\": no connection within ConnectTimeoutSeconds 0.5 s"},
  };
  std::ostringstream table;
  table << "| peer | outcome | seconds |\n|---|---|---|\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    std::unique_ptr<ScriptedPeer> scripted;
    std::unique_ptr<FullListener> full;
    // The free port is used unless a listener is created below.
    std::string name = "127.0.0.1:" + std::to_string(freePort);
    if (c.listener == kScripted) {
      // The peer is created before the driver, so its listener exists when readFile connects, and
      // its 20 s safety time starts now.
      scripted = std::make_unique<ScriptedPeer>(c.steps);
      name = scripted->Name();
    } else if (c.listener == kFull) {
      full = std::make_unique<FullListener>();
      name = full->Name();
    }
    // The driver is declared after the peer and the listener, so it is destroyed first at the end
    // of each iteration, and then the peer's thread is joined.
    auto driver = MakeDriver(c.keys);
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = ReadAll(*driver, name);
    // The time covers the whole read, including connecting, and goes into the printed table.
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(outcome.events, c.events);
    EXPECT_EQ(outcome.code, c.code) << outcome.message;
    std::string message = c.message;
    // The placeholder %PORT% is replaced with the port part of name, so the expected text matches
    // the actual peer.
    if (const auto at = message.find("%PORT%"); at != std::string::npos)
      message.replace(at, 6, name.substr(name.find(':') + 1));
    EXPECT_NE(outcome.message.find(message), std::string::npos) << outcome.message;
    std::string ending = outcome.code == 0
                             ? "clean end"
                             : art::codeName(static_cast<art::errors::ErrorCodes>(outcome.code));
    if (!outcome.message.empty()) {
      // The driver's own line of the message, without its "VeskSocketInput: ".
      const auto own = outcome.message.find("VeskSocketInput: ");
      // 17 is the length of "VeskSocketInput: ".
      const std::string line = outcome.message.substr(own == std::string::npos ? 0 : own + 17);
      // Only the first line of the message goes into the table.
      ending += ": " + line.substr(0, line.find('\n'));
    }
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%.2f", taken.count());
    table << "| " << c.behaviour << " | " << outcome.events.size() << " events; " << ending << " | "
          << seconds << " |\n";
  }
  // The table is only printed for reading; none of the checks depend on it.
  std::cout << table.str();
}

} // namespace

// The socket input source in whole vesk jobs: a small TCP server on 127.0.0.1, run in a thread
// of this program, sends framed events; the jobs read them, write them with RootOutput and read
// the file back with RootInput. Malformed frames, stalled peers and bad input names must end the
// job with a clear error, never a crash or a hang (jobs that could hang run with a time limit). A
// stop signal ends a job wherever the source waits, keeping the events already received.
#include "FrameServer.h"
#include "art/testing/BackgroundJob.h"
#include "art/testing/RunJob.h"
#include "canvas/Utilities/Exception.h"
#include "root/testing/JsrootDump.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using art::testing::Contains;
using art::testing::JobResult;
using art::testing::RunJob;
using art::testing::RunJobWithin;
using sockettest::Bytes;
using sockettest::Concat;
using sockettest::Frame;
using sockettest::OneShotServer;
namespace asio = boost::asio;
using asio::ip::tcp;

/// The "dump ..." lines of a job's standard output.
std::vector<std::string> DumpLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream stream{out};
  for (std::string line; std::getline(stream, line);) {
    if (line.rfind("dump ", 0) == 0)
      lines.push_back(line);
  }
  return lines;
}

/// A job reading `name` with the socket source (extra source keys in `keys`) and dumping
/// every event; with `outputFile` it also writes the events with RootOutput.
std::string SocketJob(const std::string& process, const std::string& name,
                      const std::string& keys = "", const std::string& outputFile = "") {
  std::string job = "process_name: " + process +
                    "\nsource: { module_type: VeskSocketInput fileNames: [ \"" + name + "\" ] " +
                    keys +
                    " }\nphysics: { analyzers: { dump: { module_type: FlatDAQDataDump Source: daq "
                    "} } e: [ dump";
  if (outputFile.empty())
    return job + " ] }\n";
  return job + ", out ] }\noutputs: { out: { module_type: RootOutput fileName: \"" + outputFile +
         "\" } }\n";
}

bool Crashed(const JobResult& result) {
  return result.status == -1 || Contains(result.err, "AddressSanitizer") ||
         Contains(result.err, "runtime error");
}

// Little-endian hosts: word 0x04030201 travels as bytes 01 02 03 04.
static_assert(std::endian::native == std::endian::little);

TEST(VeskSocketInput, EventsThroughSocketFileAndBack) {
  // Two runs, three subruns, an empty payload; the bytes below are worked out by hand.
  OneShotServer server{
      Bytes(Concat({Frame(1, 0, 1, {0x04030201u, 0xa0b0c0d0u}), Frame(1, 0, 2, {}),
                    Frame(1, 1, 3, {0xdeadbeefu}), Frame(2, 0, 1, {0x7fu, 0x100u})}))};
  const std::vector<std::string> expected{
      "dump run 1",
      "dump subrun 1 0",
      "dump event 1 0 1 records 1 bytes 01 02 03 04 d0 c0 b0 a0",
      "dump event 1 0 2 records 1 bytes",
      "dump subrun 1 1",
      "dump event 1 1 3 records 1 bytes ef be ad de",
      "dump run 2",
      "dump subrun 2 0",
      "dump event 2 0 1 records 1 bytes 7f 00 00 00 00 01 00 00",
  };
  std::remove("socket_events.root");
  const JobResult live =
      RunJob("socketlive", SocketJob("socketlive", server.Name(), "", "socket_events.root"));
  ASSERT_EQ(live.status, 0) << live.Text();
  EXPECT_EQ(DumpLines(live.out), expected) << live.Text();

  const JobResult back = RunJob("socketback", R"(
process_name: socketback
source: { module_type: RootInput fileNames: [ "socket_events.root" ] }
physics: { analyzers: { dump: { module_type: FlatDAQDataDump Source: daq } } e: [ dump ] }
)");
  ASSERT_EQ(back.status, 0) << back.Text();
  EXPECT_EQ(DumpLines(back.out), expected) << back.Text();
}

TEST(VeskSocketInput, MaxEventsAndEmptyRecordsWhenNotFilling) {
  OneShotServer server{
      Bytes(Concat({Frame(5, 2, 10, {1u}), Frame(5, 2, 11, {2u}), Frame(5, 2, 12, {3u})}))};
  // Through the prolog, with two of its keys replaced.
  const JobResult job = RunJob("socketmax", R"(#include "vesksocketinput.fcl"
process_name: socketmax
source: { @table::vesksocketinput fileNames: [ ")" +
                                                server.Name() + R"(" ]
          maxEvents: 2 DoFillFlatDAQData: false }
physics: { analyzers: { dump: { module_type: FlatDAQDataDump Source: daq } } e: [ dump ] }
)");
  ASSERT_EQ(job.status, 0) << job.Text();
  EXPECT_EQ(DumpLines(job.out), (std::vector<std::string>{
                                    "dump run 5",
                                    "dump subrun 5 2",
                                    "dump event 5 2 10 records 1 bytes",
                                    "dump event 5 2 11 records 1 bytes",
                                }))
      << job.Text();
}

TEST(VeskSocketInput, MaxSubRunsEndsTheInputBeforeTheNextSubrun) {
  // Subruns 1/0 and 1/1 with maxSubRuns 1: both events of the first subrun are read, and the
  // input ends when the second subrun comes.
  OneShotServer server{Bytes(Concat({Frame(1, 0, 1, {0x41u}), Frame(1, 0, 2, {0x42u}),
                                     Frame(1, 1, 3, {0x43u}), Frame(1, 1, 4, {0x44u})}))};
  const JobResult job =
      RunJob("socketsubruns", SocketJob("socketsubruns", server.Name(), "maxSubRuns: 1"));
  ASSERT_EQ(job.status, 0) << job.Text();
  EXPECT_EQ(DumpLines(job.out), (std::vector<std::string>{
                                    "dump run 1",
                                    "dump subrun 1 0",
                                    "dump event 1 0 1 records 1 bytes 41 00 00 00",
                                    "dump event 1 0 2 records 1 bytes 42 00 00 00",
                                }))
      << job.Text();
}

TEST(VeskSocketInput, InputsReadOneAfterAnother) {
  OneShotServer first{Bytes(Concat({Frame(1, 0, 1, {0x31u}), Frame(1, 0, 2, {0x32u})}))};
  OneShotServer second{Bytes(Frame(2, 7, 1, {0x33u}))};
  const std::string process = "sockettwo";
  std::string job = SocketJob(process, first.Name());
  const std::string list = "[ \"" + first.Name() + "\" ]";
  job.replace(job.find(list), list.size(),
              "[ \"" + first.Name() + "\", \"" + second.Name() + "\" ]");
  const JobResult result = RunJob(process, job);
  ASSERT_EQ(result.status, 0) << result.Text();
  EXPECT_EQ(DumpLines(result.out), (std::vector<std::string>{
                                       "dump run 1",
                                       "dump subrun 1 0",
                                       "dump event 1 0 1 records 1 bytes 31 00 00 00",
                                       "dump event 1 0 2 records 1 bytes 32 00 00 00",
                                       "dump run 2",
                                       "dump subrun 2 7",
                                       "dump event 2 7 1 records 1 bytes 33 00 00 00",
                                   }))
      << result.Text();
}

/// A stream that starts with one good event and then goes wrong.
struct BadStream {
  const char* name;
  std::string bytes;
  std::string keys;
  std::string error;
};

class VeskSocketInputBadStream : public ::testing::TestWithParam<BadStream> {};

TEST_P(VeskSocketInputBadStream, EndsWithClearErrorAfterTheGoodEvent) {
  const BadStream& stream = GetParam();
  OneShotServer server{Bytes(Frame(1, 0, 1, {0x11u})) + stream.bytes};
  const std::string process = std::string("socketbad") + stream.name;
  const JobResult job = RunJob(process, SocketJob(process, server.Name(), stream.keys));
  EXPECT_FALSE(Crashed(job)) << job.Text();
  EXPECT_GT(job.status, 0) << job.Text();
  EXPECT_TRUE(Contains(job.Text(), stream.error)) << job.Text();
  EXPECT_TRUE(Contains(job.out, "dump event 1 0 1 records 1 bytes 11 00 00 00")) << job.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Frames, VeskSocketInputBadStream,
    ::testing::Values(
        // 5 words = 20 bytes against a limit of 16 (the good event's 4 bytes fit).
        BadStream{"oversized", Bytes(Frame(1, 0, 2, {1u, 2u, 3u, 4u, 5u})), "MaxEventSizeBytes: 16",
                  "announces 20 payload bytes, more than MaxEventSizeBytes 16"},
        // The largest word count: 4294967295 * 4 bytes; nothing of it is allocated.
        BadStream{"hugecount", Bytes({0xffffffffu, 1u, 0u, 2u}), "",
                  "announces 17179869180 payload bytes, more than MaxEventSizeBytes 1073741824"},
        BadStream{"header", Bytes({2u, 1u, 0u}), "",
                  "closed after 12 of 16 bytes of the event header"},
        BadStream{"payload", Bytes(Frame(1, 0, 2, {7u, 8u, 9u}), 16 + 8), "",
                  "closed after 8 of 12 bytes of the event payload"},
        BadStream{"midword", Bytes(Frame(1, 0, 2, {7u}), 16 + 2), "",
                  "closed after 2 of 4 bytes of the event payload"},
        BadStream{"runzero", Bytes(Frame(0, 0, 2, {})), "",
                  "event header with run 0 and event 2: both must be 1 or more"},
        BadStream{"eventzero", Bytes(Frame(1, 0, 0, {})), "",
                  "event header with run 1 and event 0: both must be 1 or more"}),
    [](const ::testing::TestParamInfo<BadStream>& param) { return std::string(param.param.name); });

TEST(VeskSocketInput, LimitIsInclusive) {
  // Exactly MaxEventSizeBytes (4 words = 16 bytes) is accepted.
  OneShotServer server{Bytes(Frame(3, 0, 1, {1u, 2u, 3u, 4u}))};
  const JobResult job =
      RunJob("socketlimit", SocketJob("socketlimit", server.Name(), "MaxEventSizeBytes: 16"));
  ASSERT_EQ(job.status, 0) << job.Text();
  EXPECT_TRUE(Contains(job.out, "dump event 3 0 1 records 1 bytes 01 00 00 00 02 00 00 00 03 00 "
                                "00 00 04 00 00 00"))
      << job.Text();
}

TEST(VeskSocketInput, BadInputNamesAndRefusedConnections) {
  // A port nobody listens on: bind one, note it, close it.
  unsigned short freePort = 0;
  {
    asio::io_context io;
    tcp::acceptor probe{io, tcp::endpoint{asio::ip::address_v4::loopback(), 0}};
    freePort = probe.local_endpoint().port();
  }
  const struct {
    const char* process;
    std::string name;
    std::string error;
  } cases[] = {
      {"socketnoport", "127.0.0.1", "is not \"host:port\": no port"},
      {"socketnohost", ":5000", "is not \"host:port\": no host"},
      {"socketportword", "127.0.0.1:http", "is not \"host:port\": the port is not a number"},
      {"socketportzero", "127.0.0.1:0", "is not \"host:port\": the port is not in 1 to 65535"},
      {"socketportbig", "127.0.0.1:65536", "is not \"host:port\": the port is not in 1 to 65535"},
      {"socketrefused", "127.0.0.1:" + std::to_string(freePort), "cannot connect to \"127.0.0.1:"},
  };
  for (const auto& c : cases) {
    const JobResult job = RunJob(c.process, SocketJob(c.process, c.name));
    EXPECT_FALSE(Crashed(job)) << c.name << "\n" << job.Text();
    EXPECT_GT(job.status, 0) << c.name << "\n" << job.Text();
    EXPECT_TRUE(Contains(job.Text(), c.error)) << c.name << "\n" << job.Text();
    EXPECT_TRUE(DumpLines(job.out).empty()) << c.name << "\n" << job.Text();
  }
}

TEST(VeskSocketInput, StalledPeerEndsTheJobAtTheFrameDeadline) {
  // One good event, then 6 of the next frame's 16 header bytes, then silence.
  sockettest::ScriptedPeer peer{
      {sockettest::Send(Bytes(Frame(2, 0, 1, {0x21u})) + Bytes(Frame(2, 0, 2, {}), 6)),
       sockettest::Hold()}};
  const JobResult job = RunJobWithin(60, "socketstall",
                                     R"(#include "vesksocketinput.fcl"
process_name: socketstall
source: { @table::vesksocketinput fileNames: [ ")" +
                                         peer.Name() + R"(" ]
          FrameTimeoutSeconds: 0.5 }
physics: { analyzers: { dump: { module_type: FlatDAQDataDump Source: daq } } e: [ dump ] }
)");
  EXPECT_FALSE(Crashed(job)) << job.Text();
  EXPECT_EQ(job.status, art::errors::FileReadError) << job.Text();
  EXPECT_TRUE(Contains(job.Text(), "\"" + peer.Name() +
                                       "\" sent only 6 of 16 bytes of the event header of frame 2 "
                                       "within FrameTimeoutSeconds 0.5 s"))
      << job.Text();
  EXPECT_EQ(DumpLines(job.out), (std::vector<std::string>{
                                    "dump run 2",
                                    "dump subrun 2 0",
                                    "dump event 2 0 1 records 1 bytes 21 00 00 00",
                                }))
      << job.Text();
}

TEST(VeskSocketInput, EmptyFileNamesIsAConfigurationError) {
  const JobResult job = RunJobWithin(60, "socketnonames", R"(#include "vesksocketinput.fcl"
process_name: socketnonames
source: @local::vesksocketinput
physics: { analyzers: { dump: { module_type: FlatDAQDataDump Source: daq } } e: [ dump ] }
)");
  EXPECT_FALSE(Crashed(job)) << job.Text();
  EXPECT_EQ(job.status, art::errors::Configuration) << job.Text();
  EXPECT_TRUE(Contains(job.Text(), "fileNames is empty")) << job.Text();
  EXPECT_TRUE(DumpLines(job.out).empty()) << job.Text();
}

/// Whether the process `pid` has a socket open (vesk has begun to connect).
bool HasSocket(pid_t pid) {
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable).string().starts_with("socket:"))
      return true;
  }
  return false;
}

/// The number of entries jsroot reads in the tree Events of `file` (-1 when it reads none).
long JsrootEvents(const std::string& file) {
  const std::string dump = root::testing::JsrootDump(file, {"Events"});
  std::smatch match;
  if (!std::regex_search(dump, match, std::regex{"\"entries\": (\\d+)"}))
    return -1;
  return std::stol(match[1]);
}

TEST(VeskSocketInput, AStopSignalEndsTheInputWhereverTheSourceWaits) {
  const std::string threeFrames =
      Bytes(Concat({Frame(3, 0, 1, {0x31u}), Frame(3, 0, 2, {0x32u}), Frame(3, 0, 3, {0x33u})}));
  struct Case {
    std::string name;
    std::function<std::string()> startPeer; // returns the peer's input name
    long events;                            // events the job received before the stop
    std::string keys = "";                  // further source keys
  };
  std::unique_ptr<sockettest::ScriptedPeer> peer;
  std::unique_ptr<sockettest::FullListener> listener;
  const std::vector<Case> cases{
      // Three frames, then silence between frames (no idle limit: the default).
      {"socketstopsilent",
       [&] {
         peer = std::make_unique<sockettest::ScriptedPeer>(
             std::vector<sockettest::Step>{sockettest::Send(threeFrames), sockettest::Hold()});
         return peer->Name();
       },
       3},
      // The same with a limit on the silence between frames: the stop comes first.
      {"socketstopidle",
       [&] {
         peer = std::make_unique<sockettest::ScriptedPeer>(
             std::vector<sockettest::Step>{sockettest::Send(threeFrames), sockettest::Hold()});
         return peer->Name();
       },
       3, "IdleTimeoutSeconds: 100"},
      // Three frames and 6 bytes of the fourth, then silence inside that frame.
      {"socketstopstalled",
       [&] {
         peer = std::make_unique<sockettest::ScriptedPeer>(std::vector<sockettest::Step>{
             sockettest::Send(threeFrames + Bytes(Frame(3, 0, 4, {0x34u}), 6)),
             sockettest::Hold()});
         return peer->Name();
       },
       3},
      // A peer that never accepts the connection.
      {"socketstopunconnected",
       [&] {
         listener = std::make_unique<sockettest::FullListener>();
         return listener->Name();
       },
       0},
  };
  for (const Case& c : cases) {
    const std::string file = c.name + ".root";
    std::remove(file.c_str());
    const std::string input = c.startPeer();
    art::testing::BackgroundJob job{c.name, SocketJob(c.name, input,
                                                      "ConnectTimeoutSeconds: 100 "
                                                      "FrameTimeoutSeconds: 100 " +
                                                          c.keys,
                                                      file)};
    // Once the job waits for what does not come: after the third event, or once connecting.
    if (c.events > 0) {
      ASSERT_TRUE(job.WaitForError("Begin processing the 3rd record")) << c.name << job.Err();
    } else {
      for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
           !HasSocket(job.Pid()) && job.Running() && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(job.Running()) << c.name << job.Err();
    const auto signalled = std::chrono::steady_clock::now();
    job.Signal(SIGINT);
    // A generous bound on "ended at all": the job waits on a peer that sends nothing for 20 s.
    const int status = job.Wait(std::chrono::seconds(15));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    ASSERT_NE(status, -1) << c.name << ": still running 15 s after SIGINT\n" << job.Err();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
        << c.name << " wait status " << status << "\n"
        << job.Err();
    EXPECT_TRUE(Contains(job.Err(), "the outputs are closed")) << c.name << job.Err();
    std::printf("%s: ended %.3f s after SIGINT\n", c.name.c_str(), seconds);

    EXPECT_EQ(JsrootEvents(file), c.events) << c.name;
    const JobResult back = RunJob(c.name + "back", "process_name: back\n"
                                                   "source: { module_type: RootInput fileNames: "
                                                   "[ \"" +
                                                       file +
                                                       "\" ] }\n"
                                                       "physics: { analyzers: { dump: { "
                                                       "module_type: FlatDAQDataDump Source: daq "
                                                       "} } e: [ dump ] }\n");
    ASSERT_EQ(back.status, 0) << c.name << back.Text();
    std::vector<std::string> events;
    for (const std::string& line : DumpLines(back.out))
      if (line.starts_with("dump event"))
        events.push_back(line);
    std::vector<std::string> expected;
    for (long event = 1; event <= c.events; ++event)
      expected.push_back("dump event 3 0 " + std::to_string(event) + " records 1 bytes 3" +
                         std::to_string(event) + " 00 00 00");
    EXPECT_EQ(events, expected) << c.name;
    EXPECT_FALSE(std::filesystem::exists(file + ".vesk-partial-" + std::to_string(job.Pid())))
        << c.name;
    peer.reset();
    listener.reset();
  }
}

} // namespace

// The events file of the simulated DAQ chain is what the socket input reads: each event record,
// framed as the input's driver expects, arrives whole as the event's DAQ record.
#include "DAQDataFormats/RawEvent.h"
#include "DAQDataFormats/WordFile.h"
#include "DuraDazoVID/DataLoggerSimulator.h"
#include "art/testing/RunJob.h"
#include "daq2raw/VeskSocketInputDriver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every event record the chain writes fits what the socket input takes by default.
static_assert(daq2raw::VeskSocketInputDriver::kDefaultMaxEventSizeBytes >=
              std::size_t{mcdatadaq::DataLoggerSimulator::kMaxEventWords} * 4);

using art::testing::Contains;
using art::testing::JobResult;
using art::testing::RunJob;

/// Serves `bytes` to the first client of a TCP socket on 127.0.0.1 (ephemeral port), then
/// closes; gives up after a minute without a client.
class OneClientServer {
public:
  explicit OneClientServer(std::string bytes) : fBytes(std::move(bytes)) {
    fListener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fListener < 0 ||
        bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fListener, 1) != 0 ||
        getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error(std::string("test server: ") + std::strerror(errno));
    fPort = ntohs(address.sin_port);
    fThread = std::thread([this] { Serve(); });
  }
  OneClientServer(const OneClientServer&) = delete;
  OneClientServer& operator=(const OneClientServer&) = delete;
  ~OneClientServer() {
    fThread.join();
    close(fListener);
  }

  std::string Name() const { return "127.0.0.1:" + std::to_string(fPort); }

private:
  void Serve() {
    pollfd waiting{fListener, POLLIN, 0};
    if (poll(&waiting, 1, 60000) != 1)
      return;
    const int client = accept(fListener, nullptr, nullptr);
    if (client < 0)
      return;
    for (std::size_t sent = 0; sent < fBytes.size();) {
      const ssize_t n = write(client, fBytes.data() + sent, fBytes.size() - sent);
      if (n <= 0)
        break;
      sent += static_cast<std::size_t>(n);
    }
    close(client);
  }

  std::string fBytes;
  int fListener = -1;
  unsigned short fPort = 0;
  std::thread fThread;
};

TEST(SocketInput, ReadsTheSimulatedEventRecords) {
  // Three events of hand-made digits: five, none and one.
  std::filesystem::remove_all("tosocket");
  std::filesystem::create_directories("tosocket");
  const JobResult simulated = RunJob("daqtosocket", R"(#include "daqsimulator.fcl"
process_name: daqtosocket
source: { module_type: EmptyEvent maxEvents: 3 }
services: { Geometry: { Detector: "molvtest" } CMap: {} }
physics: {
  producers: { daq: { module_type: HandDigits Events: [
    [ [2, 7, 1000, 50], [0, 5, 100, 60], [1, 3, 50, -3], [0, 4, 100, 70], [0, 9, 90, 80] ],
    [],
    [ [1, 31, 400, 5] ] ] } }
  analyzers: { daqsim: { module_type: DAQSimulatorDriver
    Settings: { @table::daqsimulator_settings OutputDir: "tosocket" NumberOfBufferNodes: 2 } } }
  p: [ daq ]
  e: [ daqsim ]
}
)");
  ASSERT_EQ(simulated.status, 0) << simulated.Text();

  // Each record becomes one frame: payload word count, run 1, subrun 1, event number, record.
  const std::vector<std::uint32_t> records =
      daqdataformats::readWordFile("tosocket/muon_Events.raw");
  std::vector<std::uint32_t> frames;
  for (std::size_t at = 0; at < records.size();) {
    const daqdataformats::RawEvent event =
        daqdataformats::RawEvent::parse(std::span(records).subspan(at));
    frames.insert(frames.end(), {event.sizeofdata(), 1u, 1u, records[at + 4]});
    frames.insert(frames.end(), event.words().begin(), event.words().end());
    at += event.sizeofdata();
  }
  OneClientServer server(
      std::string(reinterpret_cast<const char*>(frames.data()), frames.size() * 4));
  const JobResult read = RunJob("daqfromsocket", R"(#include "vesksocketinput.fcl"
process_name: daqfromsocket
source: { @table::vesksocketinput fileNames: [ ")" + server.Name() +
                                                     R"(" ] }
physics: {
  analyzers: { dump: { module_type: RawEventDump Source: "daq" } }
  e: [ dump ]
}
)");
  ASSERT_EQ(read.status, 0) << read.Text();
  EXPECT_TRUE(Contains(read.out, "raw event 1 blocks 2 nanoslices 5\n"
                                 "raw event 2 blocks 2 nanoslices 0\n"
                                 "raw event 3 blocks 2 nanoslices 1\n"))
      << read.out;
}

TEST(SocketInput, OneMillisecondFarDetectorEventsArriveWordForWordWithTheDefaults) {
  // Three toy far-detector events of 1 ms with 3000 noise hits: records of some 300,000 words
  // (1.2 MB) each, served by daqframeserver to the socket input with its built-in defaults and
  // with those of its prolog. The records the input hands over, written one after another, are
  // the events file word for word.
  std::filesystem::remove_all("fd1mssocket");
  std::filesystem::create_directories("fd1mssocket");
  const JobResult simulated = RunJob("daqfd1mssocket", R"(#include "daqsimulator.fcl"
process_name: daqfd1mssocket
source: { module_type: EmptyEvent maxEvents: 3 }
services: { Geometry: { Detector: "fd" } CMap: {} }
physics: {
  producers: { toysim: { module_type: ToyDetSim NNoiseHits: 3000 WindowLength: 1000000
                         NElectronShowers: 1 } }
  analyzers: { daqsim: { module_type: DAQSimulatorDriver DigitLabel: "toysim"
    Settings: { @table::daqsimulator_settings OutputDir: "fd1mssocket" } } }
  p: [ toysim ]
  e: [ daqsim ]
}
)");
  ASSERT_EQ(simulated.status, 0) << simulated.Text();
  const std::vector<std::uint32_t> events =
      daqdataformats::readWordFile("fd1mssocket/muon_Events.raw");
  std::size_t records = 0;
  for (std::size_t at = 0; at < events.size(); ++records) {
    const std::uint32_t size = events.at(at + 1);
    EXPECT_GT(size * 4u, 1048576u) << "event " << records + 1 << " is not beyond 1 MiB";
    at += size;
  }
  ASSERT_EQ(records, 3u);

  const char* const sources[] = {"module_type: VeskSocketInput", "@table::vesksocketinput"};
  for (int k = 0; k < 2; ++k) {
    FILE* server = popen(DAQ_FRAME_SERVER " fd1mssocket/muon_Events.raw 0", "r");
    ASSERT_NE(server, nullptr);
    char line[256] = {};
    const std::string announced = std::fgets(line, sizeof line, server) ? line : "";
    std::smatch match;
    const bool listening = std::regex_search(
        announced, match, std::regex(R"(serving 3 events on (127\.0\.0\.1:\d+))"));
    const std::string name = "daqfd1msread" + std::to_string(k);
    JobResult read{-1, "", ""};
    if (listening)
      read = RunJob(name, "#include \"vesksocketinput.fcl\"\nprocess_name: " + name +
                              "\nsource: { " + sources[k] + " fileNames: [ \"" + match[1].str() +
                              "\" ] }\nphysics: { analyzers: { dump: { module_type: RawEventDump "
                              "Source: \"daq\" RecordsFile: \"" +
                              name + ".raw\" } } e: [ dump ] }\n");
    EXPECT_EQ(pclose(server), 0) << sources[k];
    ASSERT_TRUE(listening) << announced;
    ASSERT_EQ(read.status, 0) << sources[k] << "\n" << read.Text();
    EXPECT_TRUE(Contains(read.out, "raw event 3 blocks 200")) << read.out;
    EXPECT_TRUE(daqdataformats::readWordFile(name + ".raw") == events) << sources[k];
  }
}

} // namespace

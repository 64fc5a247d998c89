// The events file of the simulated DAQ chain is what the socket input reads: each event record,
// framed as the input's driver expects, arrives whole as the event's DAQ record.
#include "DAQDataFormats/RawEvent.h"
#include "DAQDataFormats/WordFile.h"
#include "art/testing/RunJob.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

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

} // namespace

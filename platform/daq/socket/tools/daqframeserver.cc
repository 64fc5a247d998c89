// daqframeserver EVENTS_FILE PORT: stands in for the DAQ peer of the socket input. It reads the
// event records of a DAQ events file (as the simulated DAQ chain writes it), frames each one as
// the socket input driver expects (payload word count, run, subrun and event from the record's
// header, then the record's words), waits on 127.0.0.1:PORT (0: a free port) for one client,
// sends it every frame and closes. It prints "serving <N> events on 127.0.0.1:<port>" once it
// listens. Exit status 0 when the frames were sent; 1 with a message on standard error when the
// file cannot be read, the port cannot be bound, no client came within a minute or the client
// went away.

#include "DAQDataFormats/RawEvent.h"
#include "DAQDataFormats/WordFile.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// The frames of every event record of the file at `path`, one after another.
std::vector<std::uint32_t> Frames(const std::string& path, std::size_t& events) {
  const std::vector<std::uint32_t> records = daqdataformats::readWordFile(path);
  std::vector<std::uint32_t> frames;
  for (std::size_t at = 0; at < records.size(); ++events) {
    daqdataformats::RawEvent event =
        daqdataformats::RawEvent::parse(std::span(records).subspan(at));
    const daqdataformats::RawEventHeader header = event.getHeader();
    frames.insert(frames.end(), {event.sizeofdata(), header.getRunNumber(), header.getSubrun(),
                                 header.getEventNumber()});
    frames.insert(frames.end(), records.begin() + static_cast<std::ptrdiff_t>(at),
                  records.begin() + static_cast<std::ptrdiff_t>(at + event.sizeofdata()));
    at += event.sizeofdata();
  }
  return frames;
}

/// Closes a socket when it goes out of scope.
class Socket {
public:
  explicit Socket(int descriptor) : fDescriptor(descriptor) {
    if (fDescriptor < 0)
      throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  }
  ~Socket() { close(fDescriptor); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fDescriptor; }

private:
  int fDescriptor;
};

void Serve(const std::vector<std::uint32_t>& frames, std::size_t events, unsigned port) {
  const Socket listener(socket(AF_INET, SOCK_STREAM, 0));
  const int reuse = 1;
  setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t length = sizeof address;
  if (bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.get(), 1) != 0 ||
      getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                             std::strerror(errno));
  std::cout << "serving " << events << " events on 127.0.0.1:" << ntohs(address.sin_port)
            << std::endl;
  pollfd waiting{listener.get(), POLLIN, 0};
  if (poll(&waiting, 1, 60000) != 1)
    throw std::runtime_error("no client connected within a minute");
  const Socket client(accept(listener.get(), nullptr, nullptr));
  const auto* bytes = reinterpret_cast<const char*>(frames.data());
  std::size_t left = frames.size() * sizeof(std::uint32_t);
  while (left > 0) {
    const ssize_t sent = send(client.get(), bytes, left, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent <= 0)
      throw std::runtime_error(std::string("the client went away: ") + std::strerror(errno));
    bytes += sent;
    left -= static_cast<std::size_t>(sent);
  }
}

/// The port number `text` names, or -1 when it is not a number from 0 to 65535.
long PortOf(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const long port = std::stol(text);
  return port <= 65535 ? port : -1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: daqframeserver EVENTS_FILE PORT\n";
    return 1;
  }
  const long port = PortOf(argv[2]);
  if (port < 0) {
    std::cerr << "daqframeserver: the port \"" << argv[2] << "\" is not a number from 0 to 65535\n";
    return 1;
  }
  try {
    std::size_t events = 0;
    const std::vector<std::uint32_t> frames = Frames(argv[1], events);
    Serve(frames, events, static_cast<unsigned>(port));
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "daqframeserver: " << argv[1] << ": " << error.what() << "\n";
  }
  return 1;
}

#pragma once

// Test helpers of the socket input: frames in the driver's framing and a one-connection TCP
// server on 127.0.0.1 that runs in a thread of the test program.

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace sockettest {

namespace asio = boost::asio;
using asio::ip::tcp;

/// One frame: payload word count, run, subrun, event, then the payload words.
inline std::vector<std::uint32_t> Frame(std::uint32_t run, std::uint32_t subRun,
                                        std::uint32_t event,
                                        const std::vector<std::uint32_t>& payload) {
  std::vector<std::uint32_t> words{static_cast<std::uint32_t>(payload.size()), run, subRun, event};
  words.insert(words.end(), payload.begin(), payload.end());
  return words;
}

/// Accepts one connection on 127.0.0.1 (ephemeral port), sends `bytes` and closes. It gives up
/// after a minute when nobody connects, so that a failing test cannot hang.
class OneShotServer {
public:
  explicit OneShotServer(std::string bytes)
      : fBytes{std::move(bytes)}, fAcceptor{fIo,
                                            tcp::endpoint{asio::ip::address_v4::loopback(), 0}},
        fPeer{fIo}, fDeadline{fIo} {
    fAcceptor.async_accept(fPeer, [this](const boost::system::error_code& error) {
      boost::system::error_code ignored;
      fAcceptor.close(ignored);
      if (error)
        return;
      asio::async_write(fPeer, asio::buffer(fBytes),
                        [this](const boost::system::error_code&, std::size_t) {
                          boost::system::error_code unused;
                          fPeer.shutdown(tcp::socket::shutdown_send, unused);
                          fPeer.close(unused);
                          fDeadline.cancel();
                        });
    });
    fDeadline.expires_after(std::chrono::minutes(1));
    fDeadline.async_wait([this](const boost::system::error_code& error) {
      if (error)
        return; // cancelled: the connection was served
      boost::system::error_code ignored;
      fAcceptor.close(ignored);
      fPeer.close(ignored);
    });
    fPort = fAcceptor.local_endpoint().port();
    fThread = std::thread{[this] { fIo.run(); }};
  }
  OneShotServer(const OneShotServer&) = delete;
  OneShotServer& operator=(const OneShotServer&) = delete;
  ~OneShotServer() { fThread.join(); }

  /// The input name of this server for the source.
  std::string Name() const { return "127.0.0.1:" + std::to_string(fPort); }

private:
  std::string fBytes;
  asio::io_context fIo;
  tcp::acceptor fAcceptor;
  tcp::socket fPeer;
  asio::steady_timer fDeadline;
  unsigned short fPort{0};
  std::thread fThread;
};

/// The bytes of `words` as they go over the wire (this machine's byte order), optionally cut
/// to the first `keep` bytes.
inline std::string Bytes(const std::vector<std::uint32_t>& words,
                         std::size_t keep = std::numeric_limits<std::size_t>::max()) {
  std::string bytes(words.size() * 4, '\0');
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes.substr(0, keep);
}

inline std::vector<std::uint32_t> Concat(std::initializer_list<std::vector<std::uint32_t>> frames) {
  std::vector<std::uint32_t> words;
  for (const auto& frame : frames)
    words.insert(words.end(), frame.begin(), frame.end());
  return words;
}

} // namespace sockettest

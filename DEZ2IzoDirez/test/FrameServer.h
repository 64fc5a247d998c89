#pragma once

// Test helpers of the socket input: frames in the driver's framing and scripted TCP peers on
// 127.0.0.1 that run in a thread of the test program. Every peer gives up after a safety time,
// so that a test whose reader hangs ends anyway (with a wrong outcome, not a hang).

#include <boost/asio/buffer.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace sockettest {

namespace asio = boost::asio;
using asio::ip::tcp;
using namespace std::chrono_literals;

/// One frame: payload word count, run, subrun, event, then the payload words.
inline std::vector<std::uint32_t> Frame(std::uint32_t run, std::uint32_t subRun,
                                        std::uint32_t event,
                                        const std::vector<std::uint32_t>& payload) {
  std::vector<std::uint32_t> words{static_cast<std::uint32_t>(payload.size()), run, subRun, event};
  words.insert(words.end(), payload.begin(), payload.end());
  return words;
}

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

/// One thing a scripted peer does after accepting the connection.
struct Step {
  enum Kind {
    kSend,  ///< write `bytes`
    kPause, ///< wait `pause`
    kClose, ///< shut down sending and close: the reader sees the end of the stream
    kReset, ///< close with an RST (linger 0): the reader sees "connection reset"
    kHold,  ///< stay connected and silent until the peer's safety time runs out
  };
  Kind kind;
  std::string bytes;
  std::chrono::milliseconds pause{0};
};

inline Step Send(std::string bytes) {
  return {Step::kSend, std::move(bytes)};
}
inline Step Pause(std::chrono::milliseconds pause) {
  return {Step::kPause, {}, pause};
}
inline Step Close() {
  return {Step::kClose, {}};
}
inline Step Reset() {
  return {Step::kReset, {}};
}
inline Step Hold() {
  return {Step::kHold, {}};
}

/// Sends `bytes` one byte at a time with `pause` between two bytes.
inline std::vector<Step> Trickle(const std::string& bytes, std::chrono::milliseconds pause) {
  std::vector<Step> steps;
  for (const char byte : bytes) {
    steps.push_back(Send(std::string(1, byte)));
    steps.push_back(Pause(pause));
  }
  return steps;
}

/// Accepts one connection on 127.0.0.1 (ephemeral port) and plays `steps` on it. After
/// `safety` (from construction) it closes everything, whatever step it is at; a script that
/// ends without kClose, kReset or kHold closes the connection like kClose.
class ScriptedPeer {
public:
  explicit ScriptedPeer(std::vector<Step> steps, std::chrono::seconds safety = 20s)
      : fSteps{std::move(steps)}, fAcceptor{fIo,
                                            tcp::endpoint{asio::ip::address_v4::loopback(), 0}},
        fPeer{fIo}, fTimer{fIo}, fSafety{fIo} {
    fAcceptor.async_accept(fPeer, [this](const boost::system::error_code& error) {
      boost::system::error_code ignored;
      fAcceptor.close(ignored);
      if (!error)
        Play(0);
    });
    fSafety.expires_after(safety);
    fSafety.async_wait([this](const boost::system::error_code& error) {
      if (!error)
        Stop();
    });
    fPort = fAcceptor.local_endpoint().port();
    fThread = std::thread{[this] { fIo.run(); }};
  }
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;
  ~ScriptedPeer() {
    asio::post(fIo, [this] { Stop(); });
    fThread.join();
  }

  /// The input name of this peer for the source.
  std::string Name() const { return "127.0.0.1:" + std::to_string(fPort); }
  unsigned short Port() const { return fPort; }

private:
  void Play(std::size_t index) {
    if (index == fSteps.size()) {
      CloseConnection();
      return;
    }
    const Step& step = fSteps[index];
    const auto next = [this, index](const boost::system::error_code& error, auto&&...) {
      if (!error)
        Play(index + 1);
    };
    switch (step.kind) {
    case Step::kSend:
      asio::async_write(fPeer, asio::buffer(step.bytes), next);
      return;
    case Step::kPause:
      fTimer.expires_after(step.pause);
      fTimer.async_wait(next);
      return;
    case Step::kClose:
      CloseConnection();
      return;
    case Step::kReset: {
      boost::system::error_code ignored;
      fPeer.set_option(asio::socket_base::linger(true, 0), ignored);
      fPeer.close(ignored);
      return;
    }
    case Step::kHold:
      return; // the safety timer ends it
    }
  }

  void CloseConnection() {
    boost::system::error_code ignored;
    fPeer.shutdown(tcp::socket::shutdown_send, ignored);
    fPeer.close(ignored);
  }

  void Stop() {
    boost::system::error_code ignored;
    fAcceptor.close(ignored);
    fTimer.cancel();
    fSafety.cancel();
    CloseConnection();
  }

  std::vector<Step> fSteps;
  asio::io_context fIo;
  tcp::acceptor fAcceptor;
  tcp::socket fPeer;
  asio::steady_timer fTimer;
  asio::steady_timer fSafety;
  unsigned short fPort{0};
  std::thread fThread;
};

/// A peer that sends `bytes` and closes the connection.
class OneShotServer : public ScriptedPeer {
public:
  explicit OneShotServer(std::string bytes) : ScriptedPeer({Send(std::move(bytes)), Close()}) {}
};

/// A listener on 127.0.0.1 that never accepts: its queue of one pending connection is filled by
/// the listener's own clients, so the system drops every further connection request and a
/// connecting reader waits. After `safety` the listener closes and such a reader is refused.
class FullListener {
public:
  explicit FullListener(std::chrono::seconds safety = 20s) : fAcceptor{fIo}, fSafety{fIo} {
    const tcp::endpoint any{asio::ip::address_v4::loopback(), 0};
    fAcceptor.open(any.protocol());
    fAcceptor.bind(any);
    fAcceptor.listen(0);
    fPort = fAcceptor.local_endpoint().port();
    // Fill the queue: completed connections nobody accepts.
    for (auto& filler : fFillers) {
      filler = std::make_unique<tcp::socket>(fIo);
      filler->async_connect(fAcceptor.local_endpoint(), [](const boost::system::error_code&) {});
    }
    fSafety.expires_after(safety);
    fSafety.async_wait([this](const boost::system::error_code& error) {
      if (!error)
        Stop();
    });
    fThread = std::thread{[this] { fIo.run(); }};
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  ~FullListener() {
    asio::post(fIo, [this] { Stop(); });
    fThread.join();
  }

  std::string Name() const { return "127.0.0.1:" + std::to_string(fPort); }

private:
  void Stop() {
    boost::system::error_code ignored;
    fSafety.cancel();
    fAcceptor.close(ignored);
    for (auto& filler : fFillers)
      filler->close(ignored);
  }

  asio::io_context fIo;
  tcp::acceptor fAcceptor;
  asio::steady_timer fSafety;
  std::unique_ptr<tcp::socket> fFillers[3];
  unsigned short fPort{0};
  std::thread fThread;
};

} // namespace sockettest

/*
 * Reads framed events from a TCP peer as an art input source. ReadConfig checks every setting
 * before the constructor stores it and registers one vector of FlatDAQData per event. readFile
 * connects to a "host:port" name within a connect deadline and turns on TCP keep-alive. Each
 * readNext call then reads one frame: a header of 32-bit words carrying the payload word count,
 * run, subrun and event, then the payload into fSocketBuffer. All socket I/O goes through readSome
 * and waitFor, which poll art's stop signals and the deadlines. A stop, an error or a timeout
 * closes the socket, so the next readNext ends the input; errors also throw after counting.
 */
#include "daq2raw/VeskSocketInputDriver.h"

#include "RawData/FlatDAQData.h"
#include "art/Framework/EventProcessor/StopSignals.h"
#include "art/Framework/IO/Sources/put_product_in_principal.h"
#include "canvas/Persistency/Provenance/Timestamp.h"
#include "canvas/Utilities/Exception.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include <boost/asio/connect.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace daq2raw {

namespace {

// Bytes in one wire word; the header's payload size is a count of these words.
constexpr std::size_t kWordBytes = sizeof(std::uint32_t);

/// Splits "host:port" at its last colon; throws FileOpenError when the port or the host is
/// missing or the port is not a number from 1 to 65535.
std::pair<std::string, std::string> SplitHostPort(const std::string& name) {
  // The last colon splits the name, so a host with colons of its own keeps them: "::1:5000" gives
  // host "::1" and port "5000".
  const auto colon = name.rfind(':');
  // Every call throws, so no check below runs after a refusal.
  const auto refuse = [&name](const std::string& why) {
    throw art::Exception(art::errors::FileOpenError)
        << "VeskSocketInput: input name \"" << name << "\" is not \"host:port\": " << why << "\n";
  };
  if (colon == std::string::npos)
    refuse("no port");
  if (colon == 0)
    refuse("no host");
  const std::string port = name.substr(colon + 1);
  // Limiting the port to five digits keeps stoul below its overflow range; "70000" passes here and
  // is refused by the range check.
  if (port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    refuse("the port is not a number");
  const unsigned long value = std::stoul(port);
  if (value == 0 || value > 65535)
    refuse("the port is not in 1 to 65535");
  return {name.substr(0, colon), port};
}

/// Refuses a setting: throws Configuration saying `why`.
[[noreturn]] void RefuseSetting(const std::string& why) {
  // Being [[noreturn]] lets callers such as Seconds go on without a return after it.
  throw art::Exception(art::errors::Configuration) << "VeskSocketInput: " << why << "\n";
}

/// A key of seconds as a duration (`fallback` when absent); refuses it unless it is from 0.001
/// (one millisecond) to 1e9, or 0 itself when `zeroMeansNoLimit`.
std::chrono::steady_clock::duration Seconds(fhicl::ParameterSet const& pset, const char* key,
                                            std::chrono::steady_clock::duration fallback,
                                            bool zeroMeansNoLimit) {
  // The fallback is turned into seconds so that an absent key takes the same range check as a
  // given one.
  const double seconds = pset.get<double>(key, std::chrono::duration<double>(fallback).count());
  // NaN fails both comparisons and is refused; negative values are refused too, and zero only when
  // it means no limit.
  const bool inRange = (seconds >= 1e-3 && seconds <= 1e9) || (zeroMeansNoLimit && seconds == 0.0);
  if (!inRange) {
    std::ostringstream why;
    why << key << " must be " << (zeroMeansNoLimit ? "0 (no limit) or " : "")
        << "from 0.001 (one millisecond) to 1e9 seconds, not " << seconds;
    RefuseSetting(why.str());
  }
  // The cast truncates to the clock's tick, so 0.001 stays a positive duration.
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}

/// A duration in seconds as text ("0.25 s").
std::string SecondsText(std::chrono::steady_clock::duration duration) {
  std::ostringstream text;
  text << std::chrono::duration<double>(duration).count() << " s";
  return text.str();
}

} // namespace

// Starts from Config's defaults and lets each key override one. Every refusal throws Configuration
// before any member or socket exists.
VeskSocketInputDriver::Config VeskSocketInputDriver::ReadConfig(fhicl::ParameterSet const& pset) {
  Config config;
  config.connectTimeout = Seconds(pset, "ConnectTimeoutSeconds", config.connectTimeout, false);
  config.frameTimeout = Seconds(pset, "FrameTimeoutSeconds", config.frameTimeout, false);
  // A zero or absent IdleTimeoutSeconds leaves config.idleTimeout at its default; any other value
  // bounds the wait for a frame's first byte.
  if (const auto idle = Seconds(pset, "IdleTimeoutSeconds", Clock::duration::zero(), true);
      idle != Clock::duration::zero())
    config.idleTimeout = idle;
  // The value goes unchanged to TCP_KEEPIDLE in enableKeepAlive.
  config.keepAliveSeconds = pset.get<int>("KeepAliveSeconds", config.keepAliveSeconds);
  if (config.keepAliveSeconds < 1 || config.keepAliveSeconds > 32767)
    RefuseSetting("KeepAliveSeconds must be from 1 to 32767, not " +
                  std::to_string(config.keepAliveSeconds));
  // readNext compares each frame's announced payload bytes with this limit before any buffer
  // grows.
  config.maxEventSizeBytes = pset.get<std::size_t>("MaxEventSizeBytes", config.maxEventSizeBytes);
  config.maxReadAttempts = pset.get<int>("MaxReadAttempts", config.maxReadAttempts);
  if (config.maxReadAttempts < 1)
    RefuseSetting("MaxReadAttempts must be 1 or more, not " +
                  std::to_string(config.maxReadAttempts));
  config.filterCorruptedNanoslices =
      pset.get<bool>("FilterCorruptedNanoslices", config.filterCorruptedNanoslices);
  config.doFillFlatDAQData = pset.get<bool>("DoFillFlatDAQData", config.doFillFlatDAQData);
  config.triggerMaskWord1 = pset.get<std::uint32_t>("TriggerMaskWord1", config.triggerMaskWord1);
  config.triggerMaskWord2 = pset.get<std::uint32_t>("TriggerMaskWord2", config.triggerMaskWord2);
  config.triggerMaskWord3 = pset.get<std::uint32_t>("TriggerMaskWord3", config.triggerMaskWord3);
  config.transmitDelay = pset.get<int>("TransmitDelay", config.transmitDelay);
  // Only emptiness is checked here; readFile parses each name when it opens it.
  if (pset.get<std::vector<std::string>>("fileNames", {}).empty())
    RefuseSetting("fileNames is empty: name at least one \"host:port\" to read from");
  return config;
}

// Delegating through ReadConfig lets a bad setting throw before any member is built.
VeskSocketInputDriver::VeskSocketInputDriver(fhicl::ParameterSet const& pset,
                                             art::ProductRegistryHelper& products,
                                             art::SourceHelper const& sourceHelper)
    : VeskSocketInputDriver(ReadConfig(pset), products, sourceHelper) {}

// fSocket is bound to fIoService, which must be declared before it to be constructed first.
VeskSocketInputDriver::VeskSocketInputDriver(Config const& config,
                                             art::ProductRegistryHelper& products,
                                             art::SourceHelper const& sourceHelper)
    : fSourceHelper{sourceHelper}, fSocket{fIoService},
      fMaxEventSizeBytes{config.maxEventSizeBytes},
      fFilterCorruptedNanoslices{config.filterCorruptedNanoslices},
      fDoFillFlatDAQData{config.doFillFlatDAQData}, fMaxReadAttempts{config.maxReadAttempts},
      trigmask_word1{config.triggerMaskWord1}, trigmask_word2{config.triggerMaskWord2},
      trigmask_word3{config.triggerMaskWord3}, fTransmitDelay{config.transmitDelay},
      fConnectTimeout{config.connectTimeout}, fFrameTimeout{config.frameTimeout},
      fIdleTimeout{config.idleTimeout}, fKeepAliveSeconds{config.keepAliveSeconds} {
  // readNext puts its product under this same kProductLabel.
  products.reconstitutes<std::vector<rawdata::FlatDAQData>, art::InEvent>(kProductLabel);
}

// closeSocket is noexcept, so the destructor cannot throw.
VeskSocketInputDriver::~VeskSocketInputDriver() {
  closeSocket();
}

void VeskSocketInputDriver::readFile(std::string const& name, art::FileBlock*& fileBlock) {
  // Any connection left from the previous name is closed before the next is opened.
  closeSocket();
  const auto [host, port] = SplitHostPort(name);
  // Name lookup is bounded by the system resolver's own limits; the connection by ours.
  boost::system::error_code error;
  boost::asio::ip::tcp::resolver resolver{fIoService};
  // The error-code overload reports a failed lookup in `error` instead of throwing.
  const auto endpoints = resolver.resolve(host, port, error);
  // A failed lookup skips the wait, and kDone then leads to the `error` branch below.
  Wait wait = Wait::kDone;
  if (!error) {
    bool done = false;
    // The handler writes locals by reference; waitFor runs it to completion before returning, even
    // on a stop or timeout.
    boost::asio::async_connect(
        fSocket, endpoints,
        [&](const boost::system::error_code& result, const boost::asio::ip::tcp::endpoint&) {
          error = result;
          done = true;
        });
    wait = waitFor(done, Clock::now() + fConnectTimeout);
  }
  // The frame count restarts for each input, so messages number frames from 1 within it.
  fCurrentFilename = name;
  fFramesInInput = 0;
  // waitFor has already closed the socket, so the next readNext sees it closed and ends the input.
  if (wait == Wait::kStopped) {
    mf::LogWarning("VeskSocketInput")
        << "stop requested while connecting to \"" << name << "\": the input ends";
    fileBlock = std::make_unique<art::FileBlock>(name).release(); // the framework owns it
    return;
  }
  if (wait == Wait::kTimedOut) {
    // waitFor closed the socket already; closeSocket returns at once on a closed socket.
    closeSocket();
    throw art::Exception(art::errors::FileOpenError)
        << "VeskSocketInput: cannot connect to \"" << name << "\": no connection within "
        << "ConnectTimeoutSeconds " << SecondsText(fConnectTimeout) << "\n";
  }
  if (error) {
    closeSocket();
    throw art::Exception(art::errors::FileOpenError)
        << "VeskSocketInput: cannot connect to \"" << name << "\": " << error.message() << "\n";
  }
  // Can throw FileOpenError, closing the socket first.
  enableKeepAlive();
  fileBlock = std::make_unique<art::FileBlock>(name).release(); // the framework owns it
}

bool VeskSocketInputDriver::readNext(art::RunPrincipal const* inRun,
                                     art::SubRunPrincipal const* inSubRun,
                                     art::RunPrincipal*& outRun, art::SubRunPrincipal*& outSubRun,
                                     art::EventPrincipal*& outEvent) {
  // Out-parameters hold only what this call hands over, whatever the caller left in them.
  outRun = nullptr;
  outSubRun = nullptr;
  outEvent = nullptr;
  // A socket closed by end of stream, a stop or a failure ends the input.
  if (!fSocket.is_open())
    return false;
  std::uint32_t header[kHeaderWords];
  auto* headerBytes = reinterpret_cast<char*>(header);
  // Between frames: the first byte of the next one may take as long as the stream needs.
  std::optional<Clock::time_point> idleDeadline;
  if (fIdleTimeout)
    idleDeadline = Clock::now() + *fIdleTimeout;
  boost::system::error_code error;
  // May return fewer bytes than the header holds; readFrameBytes reads the rest below.
  const std::size_t firstBytes = readSome(headerBytes, sizeof header, idleDeadline, error);
  // Cleared first so that a failure before the header is complete does not name the previous
  // event.
  fCurrentEventHeader.clear();
  if (firstBytes == 0) {
    if (error == boost::asio::error::operation_aborted)
      return endAfterStop(0);
    if (error == boost::asio::error::eof) {
      closeSocket();
      return false;
    }
    // failRead throws, so the general message below is never reached after a timeout.
    if (error == boost::asio::error::timed_out) {
      failRead("no frame from \"" + fCurrentFilename + "\" within IdleTimeoutSeconds " +
               SecondsText(*fIdleTimeout) + " after frame " + std::to_string(fFramesInInput));
    }
    failRead("waiting for frame " + std::to_string(fFramesInInput + 1) + " from \"" +
             fCurrentFilename + "\" failed: " + error.message());
  }
  // Counted once the first byte is in, so messages give this frame's number.
  ++fFramesInInput;
  // One deadline from the first byte bounds the rest of the header and the whole payload together.
  const auto frameDeadline = Clock::now() + fFrameTimeout;
  if (!readFrameBytes(headerBytes, firstBytes, sizeof header, sizeof header, frameDeadline,
                      "event header"))
    return endAfterStop(firstBytes);
  // Header words 0 to 3: payload word count, run, subrun, event.
  const std::uint32_t payloadWords = header[0];
  const std::uint32_t run = header[1];
  const std::uint32_t subRun = header[2];
  const std::uint32_t event = header[3];
  fCurrentEventHeader =
      std::to_string(run) + "/" + std::to_string(subRun) + "/" + std::to_string(event);
  // 64-bit product: a 32-bit word count times 4 cannot overflow it.
  const std::uint64_t payloadBytes = std::uint64_t{payloadWords} * kWordBytes;
  // Checked before the buffer grows: a count of 1,000,000 words announces 4,000,000 bytes.
  if (payloadBytes > fMaxEventSizeBytes) {
    refuseEvent("event " + fCurrentEventHeader + " announces " + std::to_string(payloadBytes) +
                " payload bytes, more than MaxEventSizeBytes " +
                std::to_string(fMaxEventSizeBytes));
  }
  // Subrun 0 is accepted; only run and event must be positive.
  if (run == 0 || event == 0) {
    refuseEvent("event header with run " + std::to_string(run) + " and event " +
                std::to_string(event) + ": both must be 1 or more");
  }
  // A refused event closes the socket rather than skipping its payload, so the stream cannot
  // resume mid-frame.
  if (!readPayload(payloadBytes, frameDeadline))
    return endAfterStop(sizeof header);
  // Both consecutive counters restart only once a whole frame has arrived.
  fConsecutiveBadReadCount = 0;
  fConsecutiveCorruptEventCount = 0;

  // Held here until everything is made, so that nothing leaks when a step throws.
  std::unique_ptr<art::RunPrincipal> newRun;
  std::unique_ptr<art::SubRunPrincipal> newSubRun;
  if (inRun == nullptr || inRun->run() != run)
    newRun.reset(fSourceHelper.makeRunPrincipal(run, art::Timestamp{}));
  // A new run always brings a new subrun, even with an unchanged subrun number.
  if (newRun != nullptr || inSubRun == nullptr || inSubRun->run() != run ||
      inSubRun->subRun() != subRun) {
    newSubRun.reset(fSourceHelper.makeSubRunPrincipal(run, subRun, art::Timestamp{}));
  }
  fCurrentSubRunID = art::SubRunID{run, subRun};
  std::unique_ptr<art::EventPrincipal> newEvent{
      fSourceHelper.makeEventPrincipal(run, subRun, event, art::Timestamp{})};

  // One record is put even when filling is off; its buffer then stays empty.
  auto records = std::make_unique<std::vector<rawdata::FlatDAQData>>(1);
  if (fDoFillFlatDAQData) {
    auto& bytes = records->front().fRawBuffer;
    // fSocketBuffer holds whole words, but only payloadBytes of it are copied.
    bytes.resize(payloadBytes);
    // A zero-byte payload skips memcpy, whose pointers may then be null.
    if (payloadBytes != 0)
      std::memcpy(bytes.data(), fSocketBuffer.data(), payloadBytes);
  }
  art::put_product_in_principal(std::move(records), *newEvent, kProductLabel);
  // Ownership passes to the caller only after every step that can throw has succeeded.
  outRun = newRun.release();
  outSubRun = newSubRun.release();
  outEvent = newEvent.release();
  return true;
}

void VeskSocketInputDriver::closeCurrentFile() {
  closeSocket();
}

// fSocketBuffer is kept between events and only grows. Starting empty with chunk C and a payload
// of 5C, it is resized to C, 2C, 4C, then 5C, one read loop each.
bool VeskSocketInputDriver::readPayload(std::size_t payloadBytes, Clock::time_point deadline) {
  std::size_t have = 0;
  while (have < payloadBytes) {
    // Full: room for twice what arrived, at least a chunk, at most the payload.
    if (have == fSocketBuffer.size() * kWordBytes) {
      const std::size_t bytes = std::min(payloadBytes, std::max(2 * have, kPayloadChunkBytes));
      // Rounds up to whole words, because the buffer holds 32-bit words.
      fSocketBuffer.resize((bytes + kWordBytes - 1) / kWordBytes);
      fCurrentEventCapacity = fSocketBuffer.capacity() * kWordBytes;
    }
    // Never past the payload, so no byte of the next frame lands in this one.
    const std::size_t until = std::min(payloadBytes, fSocketBuffer.size() * kWordBytes);
    if (!readFrameBytes(reinterpret_cast<char*>(fSocketBuffer.data()), have, until, payloadBytes,
                        deadline, "event payload"))
      return false;
    have = until;
  }
  return true;
}

// Returns false only on a stop; every other error throws through failRead. `size` serves only the
// progress text.
bool VeskSocketInputDriver::readFrameBytes(char* destination, std::size_t have, std::size_t until,
                                           std::size_t size, Clock::time_point deadline,
                                           const char* what) {
  while (have < until) {
    boost::system::error_code error;
    // Bytes that arrived along with an error still count, so the progress text reports them.
    have += readSome(destination + have, until - have, deadline, error);
    if (!error)
      continue;
    if (error == boost::asio::error::operation_aborted)
      return false;
    const std::string progress = std::to_string(have) + " of " + std::to_string(size) +
                                 " bytes of the " + what + " of " + frameDescription();
    if (error == boost::asio::error::eof)
      failRead("connection to \"" + fCurrentFilename + "\" closed after " + progress);
    if (error == boost::asio::error::timed_out) {
      failRead("\"" + fCurrentFilename + "\" sent only " + progress +
               " within FrameTimeoutSeconds " + SecondsText(fFrameTimeout) +
               " of the frame's first byte");
    }
    failRead("reading from \"" + fCurrentFilename + "\" failed after " + progress + ": " +
             error.message());
  }
  return true;
}

// Starts one read and waits; a timeout or stop replaces the handler's error with timed_out or
// operation_aborted.
std::size_t VeskSocketInputDriver::readSome(char* destination, std::size_t size,
                                            std::optional<Clock::time_point> deadline,
                                            boost::system::error_code& error) {
  std::size_t received = 0;
  bool done = false;
  // Locals are captured by reference because waitFor runs this handler before it returns.
  fSocket.async_read_some(boost::asio::buffer(destination, size),
                          [&](const boost::system::error_code& result, std::size_t bytes) {
                            error = result;
                            received = bytes;
                            done = true;
                          });
  // On the deadline or a stop the connection is given up, even for a read that completed
  // meanwhile.
  switch (waitFor(done, deadline)) {
  case Wait::kDone:
    break;
  case Wait::kTimedOut:
    error = boost::asio::error::timed_out;
    break;
  case Wait::kStopped:
    error = boost::asio::error::operation_aborted;
    break;
  }
  return received;
}

// Runs fIoService until `done` is set, the deadline passes or a stop is requested. Other than on
// completion, it closes the socket and drains the cancelled operation's handler before returning.
VeskSocketInputDriver::Wait
VeskSocketInputDriver::waitFor(const bool& done, std::optional<Clock::time_point> deadline) {
  // run_until and run leave the service stopped once out of work; restart makes it runnable again.
  fIoService.restart();
  Wait wait = Wait::kDone;
  // The service runs in slices, so that a stop is seen however long the peer keeps silent.
  while (!done) {
    if (art::StopSignals::received() != 0) {
      wait = Wait::kStopped;
      break;
    }
    const Clock::time_point now = Clock::now();
    if (deadline && now >= *deadline) {
      wait = Wait::kTimedOut;
      break;
    }
    // Slices end at the poll interval or the deadline, whichever is earlier: a deadline 2.5
    // intervals away gives two full slices and a half.
    Clock::time_point sliceEnd = now + kStopPollInterval;
    if (deadline && *deadline < sliceEnd)
      sliceEnd = *deadline;
    fIoService.run_until(sliceEnd);
    if (fIoService.stopped())
      fIoService.restart();
  }
  if (wait == Wait::kDone)
    return wait;
  closeSocket(); // cancels the operation, whose handler then runs with operation_aborted
  fIoService.restart();
  // Returns once the aborted handler has run, so it never fires after the caller's locals are
  // gone.
  fIoService.run();
  return wait;
}

// Always returns false so that readNext ends the input; a zero byte count means the stop came
// between frames and nothing is logged.
bool VeskSocketInputDriver::endAfterStop(std::size_t bytesOfFrame) {
  closeSocket();
  if (bytesOfFrame > 0)
    mf::LogWarning("VeskSocketInput")
        << "stop requested while " << frameDescription() << " from \"" << fCurrentFilename
        << "\" was arriving: the frame is dropped and the input ends";
  return false;
}

// Turns on keep-alive, then sets idle time, probe interval and probe count, so a silent peer is
// given up about KeepAliveSeconds plus interval times probes after the last traffic. Any failure
// throws FileOpenError with the socket closed.
void VeskSocketInputDriver::enableKeepAlive() {
  boost::system::error_code error;
  fSocket.set_option(boost::asio::socket_base::keep_alive(true), error);
  const int handle = fSocket.native_handle();
  const int interval = kKeepAliveIntervalSeconds;
  const int probes = kKeepAliveProbes;
  const bool timed =
      !error &&
      ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPIDLE, &fKeepAliveSeconds, sizeof(int)) == 0 &&
      ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(int)) == 0 &&
      ::setsockopt(handle, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof(int)) == 0;
  if (!timed) {
    // errno is read before closeSocket, which could change it.
    const std::string why = error ? error.message() : std::strerror(errno);
    closeSocket();
    throw art::Exception(art::errors::FileOpenError)
        << "VeskSocketInput: cannot turn on TCP keep-alive for \"" << fCurrentFilename
        << "\": " << why << "\n";
  }
}

// Gives, for example, "frame 3 (event 12/0/45)", or just "frame 3" before the header is complete.
std::string VeskSocketInputDriver::frameDescription() const {
  std::string text = "frame " + std::to_string(fFramesInInput);
  if (!fCurrentEventHeader.empty())
    text += " (event " + fCurrentEventHeader + ")";
  return text;
}

// Counts and throws DataCorruption; the socket is closed because the rest of the frame stays
// unread.
void VeskSocketInputDriver::refuseEvent(const std::string& why) {
  ++fCorruptEventCount;
  ++fConsecutiveCorruptEventCount;
  closeSocket();
  throw art::Exception(art::errors::DataCorruption)
      << "VeskSocketInput: corrupted event from \"" << fCurrentFilename << "\": " << why
      << " (corrupted events so far: " << fCorruptEventCount << ")\n";
}

// Counts and throws FileReadError after closing the socket, so the next readNext ends the input.
void VeskSocketInputDriver::failRead(const std::string& why) {
  ++fBadReadCount;
  ++fConsecutiveBadReadCount;
  closeSocket();
  throw art::Exception(art::errors::FileReadError)
      << "VeskSocketInput: bad read: " << why << " (bad reads so far: " << fBadReadCount << ")\n";
}

void VeskSocketInputDriver::closeSocket() noexcept {
  if (!fSocket.is_open())
    return;
  boost::system::error_code ignored;
  // Errors from shutdown and close are ignored so that the noexcept promise holds on a broken
  // connection.
  fSocket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
  fSocket.close(ignored);
}

} // namespace daq2raw

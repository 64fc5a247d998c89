#pragma once

#include "daq2raw/VeskInputDriverBase.h"

#include "art/Framework/Core/FileBlock.h"
#include "art/Framework/Core/ProductRegistryHelper.h"
#include "art/Framework/IO/Sources/SourceHelper.h"
#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/RunPrincipal.h"
#include "art/Framework/Principal/SubRunPrincipal.h"
#include "canvas/Persistency/Provenance/SubRunID.h"
#include "fhiclcpp/ParameterSet.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <boost/system/error_code.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace daq2raw {

/// Driver of the framework's generic source (art::Source) that reads events from a TCP
/// connection.
///
/// Inputs: each name in the source's fileNames is "host:port" (e.g. "127.0.0.1:5000"); readFile
/// connects to it, and the input ends when the peer closes the connection between two events.
/// An empty fileNames is a configuration error.
///
/// Framing: every event is a frame of 32-bit words in the byte order of this machine:
///   word 0: N, the number of payload words that follow the header
///   word 1: run number (1 or more)
///   word 2: subrun number
///   word 3: event number (1 or more)
///   words 4 .. 4+N-1: the payload, the event's raw DAQ record
/// A frame whose payload exceeds MaxEventSizeBytes, or whose run or event number is 0, is a
/// corrupted event; a connection that ends inside a frame, fails, or misses a deadline is a bad
/// read. Both end the job with an art::Exception (DataCorruption, FileReadError) that says what
/// was wrong. The payload's memory grows with the bytes that arrive (up to kPayloadChunkBytes
/// or twice as much as arrived), never beyond the announced size nor MaxEventSizeBytes: a peer
/// that announces much and sends little makes the driver hold little.
///
/// Deadlines: once the host name is resolved (numeric addresses at once, names within the
/// system resolver's own limits), the connection must be made within ConnectTimeoutSeconds (else
/// FileOpenError). Once the first byte of a frame has arrived, the whole frame must arrive
/// within FrameTimeoutSeconds (else FileReadError naming the peer, the frame and the bytes that
/// arrived). Waiting for the first byte of the next frame is what a live stream does between
/// events: it has no limit unless IdleTimeoutSeconds is more than 0 (then FileReadError when no
/// frame begins within it). TCP keep-alive is on, so a peer that vanished without closing the
/// connection is noticed while waiting: after KeepAliveSeconds of silence the system probes the
/// peer every kKeepAliveIntervalSeconds, and after kKeepAliveProbes unanswered probes the read
/// fails (FileReadError).
///
/// Stops: every wait (connecting, between frames, inside a frame) looks at the framework's stop
/// request (art::StopSignals) at least every kStopPollInterval. A stop ends the input cleanly: the
/// connection is closed, a frame not yet complete is dropped (with a warning), and readNext
/// returns false, so that the job closes its outputs with every event already received.
///
/// Product: each event gets one std::vector<rawdata::FlatDAQData> under the label "daq" holding
/// one record with the payload bytes (empty when DoFillFlatDAQData is false).
///
/// Settings: Config, read and checked by ReadConfig.
class VeskSocketInputDriver : public VeskInputDriverBase {
public:
  using Clock = std::chrono::steady_clock;
  /// Words in a frame header.
  static constexpr std::size_t kHeaderWords = 4;
  /// Module label of the product put into every event.
  static constexpr const char* kProductLabel = "daq";
  /// The default MaxEventSizeBytes: 2^30 bytes (1 GiB, 2^28 words), the largest event record
  /// the simulated DAQ chain writes, which refuses any larger one. It holds every event of the
  /// detectors the chain knows: the largest, the far detector, has 896 planes in 14 diblocks of
  /// 12 DCMs (6 columns of 64 cells per view), 168 DCMs; a DCM fills at most 50,000 micro-slices
  /// per event (the chain's event window), each 5 words with a 4-word micro-block header in the
  /// event record. An event whose every DCM spans the whole window thus takes 6 (event header)
  /// + 13 (trigger) + 6 x 1023 (a block header for each of at most 1023 buffer nodes) + 168 x
  /// 50,000 x 9 = 75,606,157 words (302 MB) before its hits, leaving 192,829,299 words for 64
  /// million hits of 3 words (32 million with the 4 values of nano-slice version 1): 186 for
  /// each of the detector's 344,064 channels. A 1 ms far-detector event with 3000 noise hits
  /// takes about 300,000 words (1.2 MB). Announced sizes beyond it, such as a text read as a
  /// header (e.g. 2,169,574,684 bytes for "GET ") or the largest count (4 x (2^32 - 1) bytes), are
  /// refused before anything is allocated.
  static constexpr std::size_t kDefaultMaxEventSizeBytes = std::size_t{1} << 30;
  /// Seconds between two keep-alive probes, and unanswered probes after which the peer is dead.
  static constexpr int kKeepAliveIntervalSeconds = 10;
  static constexpr int kKeepAliveProbes = 6;
  /// Longest time a wait goes without looking at the framework's stop request.
  static constexpr std::chrono::milliseconds kStopPollInterval{50};
  /// Payload memory taken before any payload byte has arrived (1 MiB); it grows to twice what
  /// arrived when that is full.
  static constexpr std::size_t kPayloadChunkBytes = std::size_t{1} << 20;

  /// The settings, one per key of the source's parameter set (all keys optional, with these
  /// defaults). The framing carries no nanoslices or trigger masks, so FilterCorruptedNanoslices,
  /// the trigger-mask words and TransmitDelay are only kept for configurations written for other
  /// DAQ inputs; MaxReadAttempts too, as reads interrupted by a signal are resumed by the I/O
  /// service itself.
  struct Config {
    /// ConnectTimeoutSeconds and FrameTimeoutSeconds: fractions of a second from 0.001 (one
    /// millisecond; a shorter one would be no deadline a network can keep) to 1e9.
    Clock::duration connectTimeout = std::chrono::seconds{10};
    Clock::duration frameTimeout = std::chrono::seconds{10};
    /// IdleTimeoutSeconds: as the two above, or 0 (the default), which sets none: no limit.
    std::optional<Clock::duration> idleTimeout;
    /// KeepAliveSeconds: 1 to 32767, the largest idle time Linux accepts for keep-alive.
    int keepAliveSeconds = 60;
    std::size_t maxEventSizeBytes = kDefaultMaxEventSizeBytes; ///< MaxEventSizeBytes
    int maxReadAttempts = 3;                                   ///< MaxReadAttempts: 1 or more
    bool filterCorruptedNanoslices = false;                    ///< FilterCorruptedNanoslices
    bool doFillFlatDAQData = true;                             ///< DoFillFlatDAQData
    std::uint32_t triggerMaskWord1 = 0;                        ///< TriggerMaskWord1
    std::uint32_t triggerMaskWord2 = 0;                        ///< TriggerMaskWord2
    std::uint32_t triggerMaskWord3 = 0;                        ///< TriggerMaskWord3
    int transmitDelay = 0;                                     ///< TransmitDelay
  };
  /// The settings of the source's parameter set; throws art::Exception (Configuration) naming a
  /// key out of its range, or a fileNames that names no input.
  static Config ReadConfig(fhicl::ParameterSet const& pset);

  /// Takes its settings from the source's parameter set (ReadConfig) and declares the product.
  VeskSocketInputDriver(fhicl::ParameterSet const& pset, art::ProductRegistryHelper& products,
                        art::SourceHelper const& sourceHelper);
  /// Closes the socket when it is open; the members go in reverse order of declaration.
  ~VeskSocketInputDriver() override;

  /// Connects to `name` ("host:port") and hands back a new file block owned by the caller.
  /// Throws art::Exception (FileOpenError) for a malformed name, a failed connection or one not
  /// made within ConnectTimeoutSeconds. A stop while connecting gives a file block of an input
  /// that has ended.
  void readFile(std::string const& name, art::FileBlock*& fileBlock);
  /// Reads one frame and hands over a new run and subrun when their numbers change, and the
  /// event; false when the peer closed the connection cleanly between frames, or a stop was
  /// requested while waiting for the frame. The three
  /// out-parameters are set on every call: null for anything not handed over. Waits for the
  /// next frame without limit unless IdleTimeoutSeconds is set.
  bool readNext(art::RunPrincipal const* inRun, art::SubRunPrincipal const* inSubRun,
                art::RunPrincipal*& outRun, art::SubRunPrincipal*& outSubRun,
                art::EventPrincipal*& outEvent);
  /// Closes the connection of the current input.
  void closeCurrentFile();

  /// Failed reads, in total.
  int badReadCount() const { return fBadReadCount; }
  /// Corrupted events, in total.
  int corruptEventCount() const { return fCorruptEventCount; }
  /// Bytes of memory held for payloads.
  std::size_t currentEventCapacity() const { return fCurrentEventCapacity; }

private:
  /// How a wait ended.
  enum class Wait { kDone, kTimedOut, kStopped };

  /// The driver with the settings `config`; declares the product.
  VeskSocketInputDriver(Config const& config, art::ProductRegistryHelper& products,
                        art::SourceHelper const& sourceHelper);

  /// Reads the bytes [`have`, `until`) of the `what` ("event header" or "event payload", of
  /// `size` bytes) of the current frame into `destination`, which holds the `what` from its
  /// first byte; throws FileReadError when the connection ends or fails, or when `deadline`
  /// passes first. False when a stop was requested first (the connection is then closed).
  bool readFrameBytes(char* destination, std::size_t have, std::size_t until, std::size_t size,
                      Clock::time_point deadline, const char* what);
  /// Reads the `payloadBytes` bytes of the current frame's payload into fSocketBuffer, which
  /// grows as they arrive; as readFrameBytes.
  bool readPayload(std::size_t payloadBytes, Clock::time_point deadline);
  /// One read of at most `size` bytes into `destination`: returns the bytes read and sets
  /// `error` (timed_out, the connection closed, when `deadline` passed first; operation_aborted,
  /// the connection closed, when a stop was requested first; no deadline waits as long as it
  /// takes).
  std::size_t readSome(char* destination, std::size_t size,
                       std::optional<Clock::time_point> deadline, boost::system::error_code& error);
  /// Runs the I/O service until the pending operation sets `done`, `deadline` passes or a stop
  /// is requested; in the last two cases the socket is closed (cancelling the operation).
  Wait waitFor(const bool& done, std::optional<Clock::time_point> deadline);
  /// Ends the input after a stop request: closes the connection and warns about a frame begun
  /// and not complete. Returns false, for readNext.
  bool endAfterStop(std::size_t bytesOfFrame);
  /// Turns on TCP keep-alive with the probe timing above.
  void enableKeepAlive();
  /// "frame <n>", followed by " (event <run>/<subrun>/<event>)" once its header is known.
  std::string frameDescription() const;
  /// Counts a corrupted event, closes the connection and throws DataCorruption.
  [[noreturn]] void refuseEvent(const std::string& why);
  /// Counts a bad read, closes the connection and throws FileReadError.
  [[noreturn]] void failRead(const std::string& why);
  /// Closes the socket when it is open, ignoring errors.
  void closeSocket() noexcept;

  art::SourceHelper fSourceHelper;
  std::string fCurrentFilename;
  art::SubRunID fCurrentSubRunID;
  boost::asio::io_context fIoService;
  boost::asio::ip::tcp::socket fSocket;
  std::size_t fCurrentEventCapacity{0};
  std::size_t fMaxEventSizeBytes;
  std::vector<std::uint32_t> fSocketBuffer;
  bool fFilterCorruptedNanoslices;
  bool fDoFillFlatDAQData;
  int fMaxReadAttempts;
  int fCorruptEventCount{0};
  int fConsecutiveCorruptEventCount{0};
  int fBadReadCount{0};
  int fConsecutiveBadReadCount{0};
  std::uint32_t trigmask_word1;
  std::uint32_t trigmask_word2;
  std::uint32_t trigmask_word3;
  int fTransmitDelay;
  Clock::duration fConnectTimeout;
  Clock::duration fFrameTimeout;
  std::optional<Clock::duration> fIdleTimeout; ///< none: wait for the next frame without limit
  int fKeepAliveSeconds;
  std::uint64_t fFramesInInput{0}; ///< frames begun on the current connection
  std::string fCurrentEventHeader; ///< "run/subrun/event" of the frame read, once known
};

} // namespace daq2raw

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

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace daq2raw {

/// Driver of the framework's generic source (art::Source) that reads events from a TCP
/// connection.
///
/// Inputs: each name in the source's fileNames is "host:port" (e.g. "127.0.0.1:5000"); readFile
/// connects to it, and the input ends when the peer closes the connection between two events.
///
/// Framing: every event is a frame of 32-bit words in the byte order of this machine:
///   word 0: N, the number of payload words that follow the header
///   word 1: run number (1 or more)
///   word 2: subrun number
///   word 3: event number (1 or more)
///   words 4 .. 4+N-1: the payload, the event's raw DAQ record
/// A frame whose payload exceeds MaxEventSizeBytes, or whose run or event number is 0, is a
/// corrupted event; a connection that ends inside a frame or fails is a bad read. Both end the
/// job with an art::Exception (DataCorruption, FileReadError) that says what was wrong; the
/// driver never allocates more than MaxEventSizeBytes for a payload.
///
/// Product: each event gets one std::vector<rawdata::FlatDAQData> under the label "daq" holding
/// one record with the payload bytes (empty when DoFillFlatDAQData is false).
///
/// Keys (all optional): MaxEventSizeBytes (default 1048576), MaxReadAttempts (default 3: a read
/// interrupted by a signal is tried this often in all), FilterCorruptedNanoslices (default false),
/// DoFillFlatDAQData (default true), TriggerMaskWord1..3 (default 0), TransmitDelay (default 0).
/// The framing carries no nanoslices or trigger masks, so FilterCorruptedNanoslices, the
/// trigger-mask words and TransmitDelay are only kept for configurations written for other DAQ
/// inputs.
class VeskSocketInputDriver : public VeskInputDriverBase {
public:
  /// Words in a frame header.
  static constexpr std::size_t kHeaderWords = 4;
  /// Module label of the product put into every event.
  static constexpr const char* kProductLabel = "daq";

  /// Reads the keys above from the source's parameter set and declares the product.
  VeskSocketInputDriver(fhicl::ParameterSet const& pset, art::ProductRegistryHelper& products,
                        art::SourceHelper const& sourceHelper);
  /// Closes the socket when it is open; the members go in reverse order of declaration.
  ~VeskSocketInputDriver() override;

  /// Connects to `name` ("host:port") and hands back a new file block owned by the caller.
  /// Throws art::Exception (FileOpenError) for a malformed name or a failed connection.
  void readFile(std::string const& name, art::FileBlock*& fileBlock);
  /// Reads one frame and hands over a new run and subrun when their numbers change, and the
  /// event; false when the peer closed the connection cleanly between frames. The three
  /// out-parameters are set on every call: null for anything not handed over.
  bool readNext(art::RunPrincipal const* inRun, art::SubRunPrincipal const* inSubRun,
                art::RunPrincipal*& outRun, art::SubRunPrincipal*& outSubRun,
                art::EventPrincipal*& outEvent);
  /// Closes the connection of the current input.
  void closeCurrentFile();

  /// Failed reads, in total.
  int badReadCount() const { return fBadReadCount; }
  /// Corrupted events, in total.
  int corruptEventCount() const { return fCorruptEventCount; }

private:
  /// Fills `words` 32-bit words at `destination` from the socket. Returns false only when
  /// `mayEndCleanly` and the peer closed before sending any byte; throws on any other failure.
  bool readWords(std::uint32_t* destination, std::size_t words, bool mayEndCleanly,
                 const char* what);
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
};

} // namespace daq2raw

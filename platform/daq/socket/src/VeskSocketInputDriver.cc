#include "daq2raw/VeskSocketInputDriver.h"

#include "RawData/FlatDAQData.h"
#include "art/Framework/IO/Sources/put_product_in_principal.h"
#include "canvas/Persistency/Provenance/Timestamp.h"
#include "canvas/Utilities/Exception.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/system/error_code.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace daq2raw {

namespace {

constexpr std::size_t kWordBytes = sizeof(std::uint32_t);

/// Splits "host:port" at its last colon; throws FileOpenError when the port or the host is
/// missing or the port is not a number from 1 to 65535.
std::pair<std::string, std::string> SplitHostPort(const std::string& name) {
  const auto colon = name.rfind(':');
  const auto refuse = [&name](const std::string& why) {
    throw art::Exception(art::errors::FileOpenError)
        << "VeskSocketInput: input name \"" << name << "\" is not \"host:port\": " << why << "\n";
  };
  if (colon == std::string::npos)
    refuse("no port");
  if (colon == 0)
    refuse("no host");
  const std::string port = name.substr(colon + 1);
  if (port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    refuse("the port is not a number");
  const unsigned long value = std::stoul(port);
  if (value == 0 || value > 65535)
    refuse("the port is not in 1 to 65535");
  return {name.substr(0, colon), port};
}

} // namespace

VeskSocketInputDriver::VeskSocketInputDriver(fhicl::ParameterSet const& pset,
                                             art::ProductRegistryHelper& products,
                                             art::SourceHelper const& sourceHelper)
    : fSourceHelper{sourceHelper}, fSocket{fIoService}, fMaxEventSizeBytes{pset.get<std::size_t>(
                                                            "MaxEventSizeBytes", 1048576)},
      fFilterCorruptedNanoslices{pset.get<bool>("FilterCorruptedNanoslices", false)},
      fDoFillFlatDAQData{pset.get<bool>("DoFillFlatDAQData", true)},
      fMaxReadAttempts{pset.get<int>("MaxReadAttempts", 3)}, trigmask_word1{pset.get<std::uint32_t>(
                                                                 "TriggerMaskWord1", 0)},
      trigmask_word2{pset.get<std::uint32_t>("TriggerMaskWord2", 0)},
      trigmask_word3{pset.get<std::uint32_t>("TriggerMaskWord3", 0)}, fTransmitDelay{pset.get<int>(
                                                                          "TransmitDelay", 0)} {
  if (fMaxReadAttempts < 1) {
    throw art::Exception(art::errors::Configuration)
        << "VeskSocketInput: MaxReadAttempts must be 1 or more, not " << fMaxReadAttempts << "\n";
  }
  products.reconstitutes<std::vector<rawdata::FlatDAQData>, art::InEvent>(kProductLabel);
}

VeskSocketInputDriver::~VeskSocketInputDriver() {
  closeSocket();
}

void VeskSocketInputDriver::readFile(std::string const& name, art::FileBlock*& fileBlock) {
  closeSocket();
  const auto [host, port] = SplitHostPort(name);
  boost::system::error_code error;
  boost::asio::ip::tcp::resolver resolver{fIoService};
  const auto endpoints = resolver.resolve(host, port, error);
  if (!error)
    boost::asio::connect(fSocket, endpoints, error);
  if (error) {
    closeSocket();
    throw art::Exception(art::errors::FileOpenError)
        << "VeskSocketInput: cannot connect to \"" << name << "\": " << error.message() << "\n";
  }
  fCurrentFilename = name;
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
  if (!fSocket.is_open())
    return false;
  std::uint32_t header[kHeaderWords];
  if (!readWords(header, kHeaderWords, true, "event header")) {
    closeSocket();
    return false;
  }
  const std::uint32_t payloadWords = header[0];
  const std::uint32_t run = header[1];
  const std::uint32_t subRun = header[2];
  const std::uint32_t event = header[3];
  // 64-bit product: a 32-bit word count times 4 cannot overflow it.
  const std::uint64_t payloadBytes = std::uint64_t{payloadWords} * kWordBytes;
  if (payloadBytes > fMaxEventSizeBytes) {
    refuseEvent("event " + std::to_string(run) + "/" + std::to_string(subRun) + "/" +
                std::to_string(event) + " announces " + std::to_string(payloadBytes) +
                " payload bytes, more than MaxEventSizeBytes " +
                std::to_string(fMaxEventSizeBytes));
  }
  if (run == 0 || event == 0) {
    refuseEvent("event header with run " + std::to_string(run) + " and event " +
                std::to_string(event) + ": both must be 1 or more");
  }
  if (fSocketBuffer.size() < payloadWords)
    fSocketBuffer.resize(payloadWords);
  fCurrentEventCapacity = fSocketBuffer.size() * kWordBytes;
  readWords(fSocketBuffer.data(), payloadWords, false, "event payload");
  fConsecutiveBadReadCount = 0;
  fConsecutiveCorruptEventCount = 0;

  // Held here until everything is made, so that nothing leaks when a step throws.
  std::unique_ptr<art::RunPrincipal> newRun;
  std::unique_ptr<art::SubRunPrincipal> newSubRun;
  if (inRun == nullptr || inRun->run() != run)
    newRun.reset(fSourceHelper.makeRunPrincipal(run, art::Timestamp{}));
  if (newRun != nullptr || inSubRun == nullptr || inSubRun->run() != run ||
      inSubRun->subRun() != subRun) {
    newSubRun.reset(fSourceHelper.makeSubRunPrincipal(run, subRun, art::Timestamp{}));
  }
  fCurrentSubRunID = art::SubRunID{run, subRun};
  std::unique_ptr<art::EventPrincipal> newEvent{
      fSourceHelper.makeEventPrincipal(run, subRun, event, art::Timestamp{})};

  auto records = std::make_unique<std::vector<rawdata::FlatDAQData>>(1);
  if (fDoFillFlatDAQData) {
    auto& bytes = records->front().fRawBuffer;
    bytes.resize(payloadBytes);
    if (payloadBytes != 0)
      std::memcpy(bytes.data(), fSocketBuffer.data(), payloadBytes);
  }
  art::put_product_in_principal(std::move(records), *newEvent, kProductLabel);
  outRun = newRun.release();
  outSubRun = newSubRun.release();
  outEvent = newEvent.release();
  return true;
}

void VeskSocketInputDriver::closeCurrentFile() {
  closeSocket();
}

bool VeskSocketInputDriver::readWords(std::uint32_t* destination, std::size_t words,
                                      bool mayEndCleanly, const char* what) {
  const std::size_t wanted = words * kWordBytes;
  std::size_t received = 0;
  int attempts = 0;
  while (received < wanted) {
    boost::system::error_code error;
    received += boost::asio::read(
        fSocket,
        boost::asio::buffer(reinterpret_cast<char*>(destination) + received, wanted - received),
        error);
    if (!error)
      continue;
    if (error == boost::asio::error::eof) {
      if (received == 0 && mayEndCleanly)
        return false;
      failRead("connection to \"" + fCurrentFilename + "\" closed after " +
               std::to_string(received) + " of " + std::to_string(wanted) + " bytes of the " +
               what);
    }
    if (error == boost::asio::error::interrupted && ++attempts < fMaxReadAttempts) {
      ++fBadReadCount; // retried: counted, but not fatal
      ++fConsecutiveBadReadCount;
      continue;
    }
    failRead("reading the " + std::string(what) + " from \"" + fCurrentFilename +
             "\" failed: " + error.message());
  }
  return true;
}

void VeskSocketInputDriver::refuseEvent(const std::string& why) {
  ++fCorruptEventCount;
  ++fConsecutiveCorruptEventCount;
  closeSocket();
  throw art::Exception(art::errors::DataCorruption)
      << "VeskSocketInput: corrupted event from \"" << fCurrentFilename << "\": " << why
      << " (corrupted events so far: " << fCorruptEventCount << ")\n";
}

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
  fSocket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
  fSocket.close(ignored);
}

} // namespace daq2raw

#pragma once

#include "DAQDataFormats/RawDataBlock.h"
#include "DAQDataFormats/RawMilliSlice.h"
#include "DAQDataFormats/RawTrigger.h"

#include <cstdint>
#include <vector>

namespace mcdatadaq {

/// One buffer node: for each event it turns the milli-slices addressed to it into one data
/// block, one micro-block per micro-slice. The block is the node's, lent to the caller until
/// the node's next nextEvent().
class BufferNodeSimulator {
public:
  /// Room of the data block, in 32-bit words: reserved when the block first grows in an event
  /// (it grows beyond as needed); given back after the event, so that a node holds no more than
  /// its header between the events it receives.
  static constexpr std::uint32_t kDataBlockRoom = 0x40000;

  /// Node `bufferNodeID` (from 1): an empty block with that buffer identifier (low 16 bits) and
  /// the Monte Carlo flag.
  explicit BufferNodeSimulator(std::uint32_t bufferNodeID);

  std::uint32_t getBufferNodeID() const { return _bufferNodeID; }
  /// Fills the block for the current event: the trigger's number, then the micro-slices of
  /// `milliSlices` in order; returns the block.
  daqdataformats::RawDataBlock*
  getDataBlock(const std::vector<daqdataformats::RawMilliSlice*>& milliSlices,
               daqdataformats::RawTrigger* trigger);
  /// Adds every micro-slice of `milliSlice` as a micro-block of MicroBlockVersion.
  bool addMilliSlice(daqdataformats::RawMilliSlice* milliSlice);
  /// Empties the block for the next event and gives back its memory.
  bool nextEvent();

private:
  std::uint32_t _bufferNodeID;
  daqdataformats::RawDataBlock _dataBlock;
};

} // namespace mcdatadaq

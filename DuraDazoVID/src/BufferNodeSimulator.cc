/*
 * Turns the milli-slices of one event into a data block for one buffer node, reusing the single
 * block the node owns. getDataBlock stamps the trigger number, reserves room, copies every
 * micro-slice in as a micro-block and closes the block. nextEvent then clears the header counts
 * and releases the room before the next event.
 */
#include "DuraDazoVID/BufferNodeSimulator.h"

#include "DAQDataFormats/RawMicroBlock.h"
#include "DAQDataFormats/RawMilliSliceHeader.h"
#include "DuraDazoVID/Configuration.h"

namespace mcdatadaq {

BufferNodeSimulator::BufferNodeSimulator(std::uint32_t bufferNodeID)
    : _bufferNodeID(bufferNodeID), _dataBlock(kDataBlockRoom, 0, 0) {
  // Only the low 16 bits of the node number go into the block's buffer ID.
  _dataBlock.setBuffId(static_cast<std::uint16_t>(bufferNodeID & 0xFFFF));
  _dataBlock.setMonteCarloFlag(true);
}

daqdataformats::RawDataBlock*
BufferNodeSimulator::getDataBlock(const std::vector<daqdataformats::RawMilliSlice*>& milliSlices,
                                  daqdataformats::RawTrigger* trigger) {
  _dataBlock.setTrigNum(trigger->getHeader().getTriggerNumber());
  // The block takes its memory at once: each micro-slice with a micro-block header.
  std::uint64_t words = _dataBlock.sizeofdata();
  for (const daqdataformats::RawMilliSlice* milliSlice : milliSlices)
    words += milliSlice->sizeofdata() - daqdataformats::RawMilliSliceHeader::kHeaderWords +
             std::uint64_t{daqdataformats::RawMicroBlock::kHeaderWords} *
                 milliSlice->getMicrosliceNumber();
  _dataBlock.reserve(words);
  for (daqdataformats::RawMilliSlice* milliSlice : milliSlices)
    addMilliSlice(milliSlice);
  _dataBlock.close(false);
  return &_dataBlock;
}

bool BufferNodeSimulator::addMilliSlice(daqdataformats::RawMilliSlice* milliSlice) {
  const daqdataformats::version_t version = Configuration::getInstance()->getMicroBlockVersion();
  const std::uint32_t count = milliSlice->getMicrosliceNumber();
  for (std::uint32_t i = 0; i < count; ++i) {
    // Selecting micro-slice i makes it the floating one whose words the next call copies, as a
    // micro-block of the configured version.
    milliSlice->setFloatingMicroSlice(i);
    _dataBlock.addMicroBlock(milliSlice->getBuffer(), milliSlice->getFloatingMicroSlice(), version,
                             true);
  }
  return true;
}

bool BufferNodeSimulator::nextEvent() {
  daqdataformats::RawDataBlockHeader header = _dataBlock.getHeader();
  header.setCRCCalculationUsed(false);
  header.setNumMicroBlocks(0);
  header.setDataSize(header.sizeofdata());
  _dataBlock.releaseRoom();
  return true;
}

} // namespace mcdatadaq

// Data blocks, trigger, event and run records, checked against their documented layouts.
#include "DAQDataFormats/DataFormatException.h"
#include "DAQDataFormats/RawDataBlock.h"
#include "DAQDataFormats/RawEvent.h"
#include "DAQDataFormats/RawMilliSlice.h"
#include "DAQDataFormats/RawRunHeader.h"
#include "DAQDataFormats/RawTrigger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace daqdataformats {
namespace {

// Micro-slice i is empty of nanoslices and has time i * 320. The milli-slice header carries
// diblock 3 and DCM 4, which the micro-blocks built from it are expected to carry.
RawMilliSlice MilliSliceWithMicroSlices(int count) {
  RawMilliSlice milli(0x40000, 0);
  milli.getHeader().setDiblockId(3);
  milli.getHeader().setDCMId(4);
  for (int i = 0; i < count; ++i) {
    RawMicroSlice micro(16384, false, -1);
    micro.setTime(static_cast<std::uint64_t>(i) * 320);
    milli.addMicroSlice(micro.getBuffer(), true, false);
  }
  return milli;
}

TEST(RawDataBlock, MicroBlocksCarryTheirDCM) {
  RawMilliSlice milli = MilliSliceWithMicroSlices(2);
  RawDataBlock block(0x40000, 0, 0);
  block.setBuffId(7);
  block.setTrigNum(0x100000001ull);
  for (std::uint32_t i = 0; i < milli.getMicrosliceNumber(); ++i) {
    milli.setFloatingMicroSlice(i);
    // The fourth argument, 3, comes back in the low 12 bits of word 6, which RawMicroBlock reads
    // as its version.
    block.addMicroBlock(milli.getBuffer(), milli.getFloatingMicroSlice(), 3, true);
  }
  block.close(false);
  // 6 header words, then two micro-blocks of 4 + 5 words.
  ASSERT_EQ(block.sizeofdata(), 24u);
  EXPECT_EQ(block.getBuffer()[3], 7u);
  // TrigNum 0x100000001 is split into words 4 and 5, each holding 1.
  EXPECT_EQ(block.getBuffer()[4], 1u);
  EXPECT_EQ(block.getBuffer()[5], 1u);
  EXPECT_EQ(block.getBuffer()[6], 0x4D420003u);
  // Word 7 is the first micro-block's size word: 9.
  EXPECT_EQ(block.getBuffer()[7], 9u);
  const RawDataBlock back = RawDataBlock::parse(block.words());
  EXPECT_EQ(back.getNumMicroBlocks(), 2u);
  EXPECT_EQ(back.getMicroBlock(1).getDiblockId(), 3u);
  EXPECT_EQ(back.getMicroBlock(1).getDCMId(), 4u);
  EXPECT_EQ(back.getMicroBlock(1).getMicroSlice().getTime(), 320u);

  RawDataBlockHeader head = block.getHeader();
  // Setting the count to zero and DataSize to the header alone shrinks sizeofdata to 6 without
  // touching the buffer, and TrigNum survives.
  head.setNumMicroBlocks(0);
  head.setDataSize(head.sizeofdata());
  EXPECT_EQ(block.sizeofdata(), 6u);
  EXPECT_EQ(block.getTrigNum(), 0x100000001ull);
}

TEST(RawDataBlock, GrowsPastItsRoom) {
  RawMilliSlice milli = MilliSliceWithMicroSlices(3);
  // Room for the header plus one 9-word micro-block, so adding six forces growth.
  RawDataBlock block(6 + 9, 0, 0);
  for (std::uint32_t round = 0; round < 2; ++round)
    for (std::uint32_t i = 0; i < 3; ++i) {
      milli.setFloatingMicroSlice(i);
      block.addMicroBlock(milli.getBuffer(), milli.getFloatingMicroSlice(), 0, true);
    }
  EXPECT_EQ(block.getNumMicroBlocks(), 6u);
  EXPECT_EQ(block.sizeofdata(), 6u + 6u * 9u);
  // The sixth block comes from micro-slice 2, with time 2 * 320.
  EXPECT_EQ(block.getMicroBlock(5).getMicroSlice().getTime(), 640u);
  // Emptied through its header and given back its memory, it fills again from the start.
  RawDataBlockHeader head = block.getHeader();
  head.setNumMicroBlocks(0);
  head.setDataSize(head.sizeofdata());
  block.releaseRoom();
  EXPECT_EQ(block.sizeofdata(), 6u);
  milli.setFloatingMicroSlice(1);
  block.addMicroBlock(milli.getBuffer(), milli.getFloatingMicroSlice(), 0, true);
  EXPECT_EQ(block.getMicroBlock(0).getMicroSlice().getTime(), 320u);
  // Only one micro-block is counted after the reset, so index 1 is refused.
  EXPECT_THROW(block.getMicroBlock(1), DataFormatException);
}

TEST(RawTrigger, PartsWriteTheirWords) {
  RawTrigger trigger(2);
  trigger.getHeader().setSource(7);
  trigger.getHeader().setTriggerNumber(5);
  trigger.getTime().setClockSource(255);
  trigger.getTime().setTriggerTimeStamp(0x200000003ull);
  trigger.getRange().setTriggerLength(4000);
  trigger.getMask().setMonteCarloFlag(1);
  trigger.getMask().setPrescale(1);
  ASSERT_EQ(trigger.sizeofdata(), 13u);
  EXPECT_EQ(trigger.getBuffer()[0], 0x54520002u);
  EXPECT_EQ(trigger.getBuffer()[2], 0x07000000u);
  EXPECT_EQ(trigger.getBuffer()[3], 5u);
  EXPECT_EQ(trigger.getBuffer()[7], 3u);
  EXPECT_EQ(trigger.getBuffer()[8], 2u);
  EXPECT_EQ(trigger.getBuffer()[9], 255u);
  EXPECT_EQ(trigger.getBuffer()[10], 4000u);
  EXPECT_EQ(trigger.getBuffer()[11], 0x80000000u);
  EXPECT_EQ(trigger.getBuffer()[12], 1u);
}

TEST(RawEvent, TriggerThenBlocksAndResetBySizeFields) {
  RawEvent event(0x40000, 1);
  RawDataBlock block(0x40000, 0, 0);
  // A data block needs a trigger first, so this add is refused.
  EXPECT_THROW(event.addDataBlock(block.getBuffer()), DataFormatException);
  RawTrigger trigger(2);
  trigger.getHeader().setTriggerNumber(1);
  event.setTrigger(trigger.getBuffer());
  event.addDataBlock(block.getBuffer());
  event.addDataBlock(block.getBuffer());
  event.close(false);
  // Each empty data block is 6 words: the header's 6, plus 13 for the trigger, plus two blocks.
  EXPECT_EQ(event.sizeofdata(), 6u + 13u + 6u + 6u);
  // Word 5 of the event header holds the data block count.
  EXPECT_EQ(event.getBuffer()[5], 2u);

  // Replacing the trigger keeps the blocks.
  trigger.getHeader().setTriggerNumber(2);
  event.setTrigger(trigger.getBuffer());
  const RawEvent back = RawEvent::parse(event.words());
  EXPECT_EQ(back.getTrigger().getHeader().getTriggerNumber(), 2u);
  EXPECT_EQ(back.getDataBlockNumber(), 2u);

  RawEventHeader head = event.getHeader();
  head.setDataBlockNumber(0);
  // Cutting the size to header plus trigger (6 + 13) and the count to zero resets the event
  // without touching its buffer.
  head.setEventSize(head.sizeofdata() + event.getTrigger().sizeofdata());
  EXPECT_EQ(event.sizeofdata(), 19u);
  EXPECT_EQ(RawEvent::parse(event.words()).getDataBlockNumber(), 0u);

  // Only a data block is taken.
  EXPECT_THROW(event.addDataBlock(trigger.getBuffer()), DataFormatException);
  EXPECT_EQ(event.sizeofdata(), 19u);
}

TEST(RawEvent, DataBlocksAreFoundAtTheirOffsets) {
  // Blocks of 0, 1 and 2 micro-blocks: 6, 15 and 24 words after header and trigger (19 words).
  RawMilliSlice milli = MilliSliceWithMicroSlices(2);
  RawTrigger trigger(2);
  // Room for exactly the final 64 words.
  RawEvent event(64, 1);
  event.setTrigger(trigger.getBuffer());
  for (std::uint32_t count = 0; count < 3; ++count) {
    RawDataBlock block(64, 0, 0);
    block.setBuffId(static_cast<std::uint16_t>(count + 1));
    for (std::uint32_t i = 0; i < count; ++i) {
      milli.setFloatingMicroSlice(i);
      block.addMicroBlock(milli.getBuffer(), milli.getFloatingMicroSlice(), 0, true);
    }
    event.addDataBlock(block.getBuffer());
  }
  EXPECT_EQ(event.sizeofdata(), 19u + 6u + 15u + 24u);
  EXPECT_EQ(event.getDataBlock(2).getBuffId(), 3u);
  EXPECT_EQ(event.getDataBlock(2).getNumMicroBlocks(), 2u);
  // BuffId is word 3 of a data block, and the third block starts at 19 + 6 + 15.
  EXPECT_EQ(event.getBuffer()[19 + 6 + 15 + 3], 3u); // block 3's BuffId word
  const RawEvent back = RawEvent::parse(event.words());
  EXPECT_EQ(back.getDataBlock(1).getMicroBlock(0).getDCMId(), 4u);
}

TEST(RawRunHeader, CountsEventsAndSizes) {
  RawRunHeader run(0);
  run.addRunSize(19);
  run.addRunSize(25);
  run.advanceEventNumber();
  run.close();
  const RawRunHeader back = RawRunHeader::parse(run.words());
  // The two additions sum to 19 + 25 = 44.
  EXPECT_EQ(back.getRunSize(), 44u);
  EXPECT_EQ(back.getEventNumber(), 1u);
  EXPECT_TRUE(back.isClosed());
  // The closed bit, 0x8000, is set below the marker, and the version is 0.
  EXPECT_EQ(run.getBuffer()[0], 0x52558000u);
}

TEST(RawRunHeader, RunSizeStopsAtItsLimitInsteadOfWrapping) {
  // 4294967295 = 2^32 - 1 is the most RunSize holds: three additions of 1431655765 reach it
  // exactly; one more word is refused and leaves the record as it was.
  RawRunHeader run(0);
  for (int i = 0; i < 3; ++i)
    run.addRunSize(1431655765u);
  EXPECT_EQ(run.getRunSize(), 4294967295u);
  EXPECT_FALSE(run.hasRoomFor(1));
  try {
    run.addRunSize(1);
    ADD_FAILURE() << "RunSize wrapped to " << run.getRunSize();
  } catch (const DataFormatException& e) {
    // The message must name the limit, and the checks below confirm word 2 was left unchanged.
    EXPECT_NE(std::string(e.what()).find("would pass 4294967295 (2^32 - 1)"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(run.getRunSize(), 4294967295u);
  EXPECT_EQ(run.getBuffer()[2], 4294967295u);
}

} // namespace
} // namespace daqdataformats

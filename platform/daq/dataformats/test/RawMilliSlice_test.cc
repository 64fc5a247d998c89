// Nanoslices into micro-slices into a milli-slice, checked word by word against the layouts the
// headers document, and read back by the parsers.
#include "DAQDataFormats/DataFormatException.h"
#include "DAQDataFormats/FEBSimulator.h"
#include "DAQDataFormats/RawMicroSlice.h"
#include "DAQDataFormats/RawMilliSlice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace daqdataformats {
namespace {

TEST(RawNanoSlice, WordsFollowTheDocumentedLayout) {
  const std::vector<std::uint32_t> values{0xFFFFFFFDu, 1, 2};
  const RawNanoSlice nano(/*feb=*/5, /*pixel=*/31, /*time=*/0x12345678u, /*version=*/1, values);
  // Two header words (the packed fields, then the time) plus the three values: 2 + 3 = 5.
  ASSERT_EQ(nano.sizeofdata(), 5u);
  // 0x4E << 24 | 1 << 20 | 3 << 12 | 5 << 6 | 31
  EXPECT_EQ(nano.getBuffer()[0], 0x4E000000u + 0x00100000u + 0x3000u + 0x140u + 0x1Fu);
  EXPECT_EQ(nano.getBuffer()[1], 0x12345678u);
  EXPECT_EQ(nano.getBuffer()[2], 0xFFFFFFFDu);
  const RawNanoSlice back = RawNanoSlice::parse(nano.words());
  EXPECT_EQ(back.getFEB(), 5u);
  EXPECT_EQ(back.getPixel(), 31u);
  EXPECT_EQ(back.getValue(2), 2u);
  // The three values sit at indices 0 to 2; index 3 lies past them and is refused rather than
  // read.
  EXPECT_THROW(back.getValue(3), DataFormatException);
}

TEST(RawNanoSlice, FieldsThatDoNotFitAreRefused) {
  const std::vector<std::uint32_t> one{7};
  // The FEB and pixel fields are 6 bits wide (pixel below bit 6, FEB in bits 6-11), so 64 does not
  // fit. The version has the 4 bits 20-23, so 16 does not fit. A nanoslice with no values is
  // refused too.
  EXPECT_THROW(RawNanoSlice(64, 0, 0, 0, one), DataFormatException);
  EXPECT_THROW(RawNanoSlice(0, 64, 0, 0, one), DataFormatException);
  EXPECT_THROW(RawNanoSlice(0, 0, 0, 16, one), DataFormatException);
  EXPECT_THROW(RawNanoSlice(0, 0, 0, 0, {}), DataFormatException);
  EXPECT_THROW(FEBSimulator(64, 0), DataFormatException);
}

TEST(RawMicroSlice, CollectsCopiesOfNanoslices) {
  FEBSimulator feb(3, 0);
  RawMicroSlice micro(16384, false, -1);
  micro.setMonteCarloFlag(true);
  micro.setTime(0x100000002ull);
  const std::uint32_t first[] = {100};
  const std::uint32_t second[] = {200};
  // generateNanoSlice takes the pixel, the time and the values; with one value, each nanoslice is
  // 3 words.
  feb.generateNanoSlice(4, 10, first);
  // addNanoSlice copies the words now; the simulator's last nanoslice is replaced by the next
  // generate call, as the FEBSimulator test checks.
  micro.addNanoSlice(feb.getLastNanoSlice()->getBuffer(), true);
  feb.generateNanoSlice(6, 11, second);
  micro.addNanoSlice(feb.getLastNanoSlice()->getBuffer(), true);
  // Header of 5 words plus two nanoslices of 3 words.
  ASSERT_EQ(micro.sizeofdata(), 11u);
  EXPECT_EQ(micro.getBuffer()[0], 0x4D498001u); // marker, MC bit 15, version 1
  // Word 1 is the size in words and word 2 the nanoslice count. Words 3 and 4 hold the low and
  // high halves of the time 0x100000002, that is, 2 and 1.
  EXPECT_EQ(micro.getBuffer()[1], 11u);
  EXPECT_EQ(micro.getBuffer()[2], 2u);
  EXPECT_EQ(micro.getBuffer()[3], 2u);
  EXPECT_EQ(micro.getBuffer()[4], 1u);
  const RawMicroSlice back = RawMicroSlice::parse(micro.words());
  EXPECT_EQ(back.getNanoSlice(0).getValue(0), 100u);
  EXPECT_EQ(back.getNanoSlice(1).getPixel(), 6u);
  EXPECT_EQ(back.getNanoSlice(1).getTimeStamp(), 11u);
}

TEST(RawMicroSlice, GrowsPastItsRoomAndEmptiesForReuse) {
  // There is room for the 5 header words and one 3-word nanoslice only; the loop adds three, 9
  // words, so the record must grow beyond its room.
  RawMicroSlice micro(RawMicroSlice::kHeaderWords + 3, true, -1);
  micro.setMonteCarloFlag(true);
  micro.setTime(640);
  FEBSimulator feb(0, 0);
  const std::uint32_t value[] = {1};
  feb.generateNanoSlice(0, 0, value);
  for (int i = 0; i < 3; ++i)
    micro.addNanoSlice(feb.getLastNanoSlice()->getBuffer(), true);
  EXPECT_EQ(micro.getNumNanoSlices(), 3u);
  EXPECT_EQ(micro.sizeofdata(), 5u + 3u * 3u);
  // clear drops the nanoslices and sets the size word back to the 5 header words, but keeps the
  // time and Monte Carlo flag set above, so the header can be reused.
  micro.clear();
  EXPECT_EQ(micro.sizeofdata(), 5u);
  EXPECT_EQ(micro.getBuffer()[1], 5u);
  EXPECT_EQ(micro.getNumNanoSlices(), 0u);
  EXPECT_EQ(micro.getTime(), 640u);
  EXPECT_TRUE(micro.getMonteCarloFlag());
}

TEST(FEBSimulator, EachNanosliceIsMadeAfreshWhileCopiesKeepTheirWords) {
  FEBSimulator feb(9, 1);
  const std::uint32_t four[] = {7, 1, 2, 1234};
  const std::uint32_t one[] = {8};
  RawMicroSlice micro(16384, false, -1);
  feb.generateNanoSlice(3, 100, four);
  micro.addNanoSlice(feb.getLastNanoSlice()->getBuffer(), true);
  // The second call makes a new one-value nanoslice in place of the four-value one, while the
  // micro-slice holds its own copy of the first.
  feb.generateNanoSlice(4, 200, one);
  micro.addNanoSlice(feb.getLastNanoSlice()->getBuffer(), true);
  const RawNanoSlice* last = feb.getLastNanoSlice();
  EXPECT_EQ(last->sizeofdata(), 3u);
  EXPECT_EQ(last->getPixel(), 4u);
  EXPECT_EQ(last->getValue(0), 8u);
  // The copy in the micro-slice still has all four values: 7, 1, 2 and 1234.
  EXPECT_EQ(micro.getNanoSlice(0).getNValues(), 4u);
  EXPECT_EQ(micro.getNanoSlice(0).getValue(3), 1234u);
  EXPECT_EQ(micro.getNanoSlice(1).getTimeStamp(), 200u);
}

TEST(RawMilliSlice, HeaderFieldsSitInTheirMasks) {
  RawMilliSlice milli(0x40000, 0);
  // The header object writes straight into the milli-slice's words, which is why milli.getBuffer()
  // shows each setting below.
  RawMilliSliceHeader head = milli.getHeader();
  head.setDetId(2);
  head.setDiblockId(14);
  head.setDCMId(12);
  head.setDestBuffID(1023);
  // 1023 << 16 | 2 << 13 | 12 << 8 | 14
  EXPECT_EQ(milli.getBuffer()[2], 0x03FF0000u | 0x4000u | 0x0C00u | 0x0Eu);
  head.setDestBuffID(1024); // wider than the field: high bits lost, the neighbours kept
  // 0x400 has no bit inside the 10 bits of the field, so it reads back as 0.
  EXPECT_EQ(milli.getDestBuffID(), 0u);
  // The global DCM id is the low half of word 2: 2 << 13 | 12 << 8 | 14 = 0x4C0E.
  EXPECT_EQ(head.getGlobalDCMID(), 0x4C0Eu);
  head.setTimeStart(0x0000012345678ABCull);
  // The 64-bit start time is split, with its low 32 bits in word 4 and its high bits in word 5.
  EXPECT_EQ(milli.getBuffer()[4], 0x45678ABCu);
  EXPECT_EQ(milli.getBuffer()[5], 0x123u);
  EXPECT_EQ(milli.getBuffer()[0] >> 16, 0x4D4Cu);
  EXPECT_EQ(milli.sizeofdata(), 9u);
}

TEST(RawMilliSlice, MicroslicesAreCountedFloatedAndDroppedByTheSizeField) {
  RawMilliSlice milli(0x40000, 0);
  // Adds two empty micro-slices of 5 header words each, with times 0 and 320; 9 + 5 + 5 words in
  // all.
  for (std::uint64_t t : {0ull, 320ull}) {
    RawMicroSlice micro(16384, false, -1);
    micro.setTime(t);
    milli.addMicroSlice(micro.getBuffer(), true, false);
  }
  milli.close(false);
  EXPECT_EQ(milli.getMicrosliceNumber(), 2u);
  EXPECT_EQ(milli.sizeofdata(), 9u + 5u + 5u);
  milli.setFloatingMicroSlice(1);
  // The floating micro-slice points at micro-slice 1 in place; its word 3 is the low half of its
  // time.
  EXPECT_EQ(milli.getFloatingMicroSlice()[3], 320u);
  EXPECT_THROW(milli.setFloatingMicroSlice(2), DataFormatException);
  EXPECT_EQ(RawMilliSlice::parse(milli.words()).getMicroSlice(1).getTime(), 320u);

  RawMilliSliceHeader head = milli.getHeader();
  // Setting the size back to the header and the count to 0 drops both micro-slices; their words
  // are no longer part of the record.
  head.setSliceSize(9);
  head.setMicrosliceNumber(0);
  EXPECT_EQ(milli.sizeofdata(), 9u);
  RawMicroSlice micro(16384, false, -1);
  micro.setTime(7);
  // This micro-slice goes right after the 9 header words, making 14, and its time 7 becomes the
  // header's start time.
  milli.addMicroSlice(micro.getBuffer(), true, true);
  EXPECT_EQ(milli.sizeofdata(), 14u);
  EXPECT_EQ(milli.getHeader().getTimeStart(), 7u);
  EXPECT_THROW(milli.close(true), DataFormatException);
  // The micro-slice added after the reset is micro-slice 0, right behind the header.
  milli.setFloatingMicroSlice(0);
  EXPECT_EQ(milli.getFloatingMicroSlice(), milli.getBuffer() + 9);
  EXPECT_THROW(milli.setFloatingMicroSlice(1), DataFormatException);
}

TEST(RawMilliSlice, GrowsUntilItsCountFieldIsFull) {
  // Far more micro-slices than its room of 16 words; micro-slice i is found at once, at
  // 9 + 5 * i.
  RawMilliSlice milli(16, 0);
  RawMicroSlice micro(16384, false, -1);
  // Each micro-slice is 5 words and carries its index as its time, so the one found at index i can
  // be told apart from the others.
  for (std::uint32_t i = 0; i < 100000; ++i) {
    micro.setTime(i);
    milli.addMicroSlice(micro.getBuffer(), true, false);
  }
  // 9 + 500,000 = 500,009 words: the record grew far past its 16-word room.
  EXPECT_EQ(milli.sizeofdata(), 9u + 5u * 100000u);
  milli.setFloatingMicroSlice(76543);
  EXPECT_EQ(milli.getFloatingMicroSlice(), milli.getBuffer() + 9 + 5 * 76543);
  EXPECT_EQ(milli.getFloatingMicroSlice()[3], 76543u);
  EXPECT_EQ(RawMilliSlice::parse(milli.words()).getMicroSlice(99999).getTime(), 99999u);

  // MicrosliceNumber has 22 bits: a milli-slice that counts 0x3FFFFF takes no more.
  RawMilliSlice full(16, 0);
  full.getHeader().setMicrosliceNumber(0x3FFFFF);
  EXPECT_THROW(full.addMicroSlice(micro.getBuffer(), true, false), DataFormatException);
  // A count beyond the micro-slices held is refused, not read past the words.
  EXPECT_THROW(full.setFloatingMicroSlice(5), DataFormatException);
}

TEST(RawMilliSlice, ParseRefusesBrokenRecords) {
  RawMilliSlice milli(0x40000, 0);
  RawMicroSlice micro(16384, false, -1);
  milli.addMicroSlice(micro.getBuffer(), true, false);
  std::vector<std::uint32_t> words(milli.words().begin(), milli.words().end());
  // This copy is one word short of what the record's size says.
  std::vector<std::uint32_t> shortened(words.begin(), words.end() - 1);
  EXPECT_THROW(RawMilliSlice::parse(shortened), DataFormatException);
  std::vector<std::uint32_t> badMarker = words;
  badMarker[0] = 0;
  EXPECT_THROW(RawMilliSlice::parse(badMarker), DataFormatException);
  std::vector<std::uint32_t> badCount = words;
  // Word 7 is changed to 2 while the words still hold one micro-slice of 5 words.
  badCount[7] = 2;
  EXPECT_THROW(RawMilliSlice::parse(badCount), DataFormatException);
}

TEST(RawDAQData, CopiesAndMovesKeepTheWordsOfSmallAndLargeRecords) {
  // A micro-slice of 5 words and a milli-slice of 9 + 5 * 100 words; each copy is separate.
  RawMicroSlice micro(16384, false, -1);
  micro.setTime(11);
  RawMilliSlice milli(16, 0);
  for (int i = 0; i < 100; ++i)
    milli.addMicroSlice(micro.getBuffer(), true, false);
  const std::vector<std::uint32_t> microWords(micro.words().begin(), micro.words().end());
  const std::vector<std::uint32_t> milliWords(milli.words().begin(), milli.words().end());

  // Each copy gets its own words: changing the copies below leaves the originals as saved in
  // microWords and milliWords.
  RawMicroSlice microCopy = micro;
  RawMilliSlice milliCopy = milli;
  microCopy.setTime(12);
  milliCopy.getHeader().setDCMId(3);
  EXPECT_EQ(std::vector<std::uint32_t>(micro.words().begin(), micro.words().end()), microWords);
  EXPECT_EQ(std::vector<std::uint32_t>(milli.words().begin(), milli.words().end()), milliWords);
  EXPECT_EQ(microCopy.getTime(), 12u);

  const RawMicroSlice microMoved = std::move(microCopy);
  const RawMilliSlice milliMoved = std::move(milliCopy);
  EXPECT_EQ(microMoved.getTime(), 12u);
  EXPECT_EQ(milliMoved.sizeofdata(), 9u + 5u * 100u);
  EXPECT_EQ(milliMoved.getMicroSlice(99).getTime(), 11u);

  // Given back its memory, a record keeps its words.
  milli.releaseRoom();
  EXPECT_EQ(std::vector<std::uint32_t>(milli.words().begin(), milli.words().end()), milliWords);
  micro.releaseRoom();
  EXPECT_EQ(micro.getTime(), 11u);
}

TEST(RawDAQData, GivenBackMemoryIsWhatTheWordsNeed) {
  // A milli-slice of 9 + 5 * 1000 words keeps memory for exactly those; cut to its 9 header
  // words through its size field, for those 9, more than fit inside the record. An emptied
  // micro-slice of 5 header words keeps none beyond the 8 words inside the record.
  RawMicroSlice micro(0, false, -1);
  RawMilliSlice milli(16, 0);
  for (int i = 0; i < 1000; ++i)
    milli.addMicroSlice(micro.getBuffer(), true, false);
  // 1000 empty micro-slices of 5 words give 9 + 5000 = 5009 words; growth may have taken more
  // memory than that.
  ASSERT_GE(milli.capacity(), 9u + 5u * 1000u);
  milli.releaseRoom();
  EXPECT_EQ(milli.capacity(), 9u + 5u * 1000u);
  // Only the size field decides the words in use, so the next releaseRoom keeps 9.
  milli.getHeader().setSliceSize(9);
  milli.releaseRoom();
  EXPECT_EQ(milli.capacity(), 9u);
  EXPECT_EQ(milli.sizeofdata(), 9u);

  const std::vector<std::uint32_t> values{1, 2, 3};
  for (int i = 0; i < 1000; ++i) {
    // Each nanoslice with three values is 2 + 3 = 5 words, so the micro-slice reaches 5 + 5000
    // words.
    const RawNanoSlice nano(0, 0, 0, 0, values);
    micro.addNanoSlice(nano.getBuffer(), true);
  }
  ASSERT_GE(micro.capacity(), 5u + 5u * 1000u);
  micro.clear();
  micro.releaseRoom();
  EXPECT_EQ(micro.capacity(), RawDAQData::kInlineWords);
  EXPECT_EQ(micro.sizeofdata(), 5u);
}

} // namespace
} // namespace daqdataformats

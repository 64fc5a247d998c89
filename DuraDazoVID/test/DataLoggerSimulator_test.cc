// The data logger's limits: the size of one event record and the run record's summed size.
#include "DuraDazoVID/DataLoggerSimulator.h"

#include "DAQDataFormats/RawMicroSlice.h"
#include "DAQDataFormats/RawMilliSlice.h"
#include "DAQDataFormats/RawRunHeader.h"
#include "DAQDataFormats/WordFile.h"
#include "DuraDazoVID/Configuration.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace mcdatadaq {
namespace {

using daqdataformats::RawDataBlock;

/// A data block of exactly `words` words (at least 18): its header (6), one micro-block header
/// (4), a micro-slice header (5) and nanoslices of 3 words, the last one holding 1 or 2 values
/// more to make up the rest.
RawDataBlock BlockOfWords(std::uint32_t words) {
  const std::uint32_t hits = (words - 15) / 3;
  const std::uint32_t extraValues = (words - 15) % 3;
  std::vector<std::uint32_t> microSlice{0x4D490001u, words - 10, hits, 0, 0};
  microSlice.reserve(words - 10);
  for (std::uint32_t i = 0; i < hits; ++i) {
    const std::uint32_t values = i + 1 == hits ? 1 + extraValues : 1;
    microSlice.push_back(0x4E000000u | (values << 12)); // marker, value count, FEB 0, pixel 0
    microSlice.push_back(i);                            // time stamp
    microSlice.insert(microSlice.end(), values, 7u);
  }
  const auto micro = daqdataformats::RawMicroSlice::parse(microSlice);
  daqdataformats::RawMilliSlice milli(0x40000, 0);
  milli.addMicroSlice(micro.getBuffer(), true, false);
  milli.setFloatingMicroSlice(0);
  RawDataBlock block(0x40000, 0, 0);
  block.addMicroBlock(milli.getBuffer(), milli.getFloatingMicroSlice(), 0, true);
  block.close(false);
  return block;
}

/// What the logger throws for `blocks`, or "" when it takes them.
std::string Refusal(DataLoggerSimulator& logger, const std::vector<RawDataBlock*>& blocks,
                    daqdataformats::RawTrigger& trigger) {
  std::string error;
  try {
    logger.produceEvent(blocks, &trigger);
  } catch (const cet::exception& e) {
    error = e.what();
  }
  logger.nextEvent();
  return error;
}

TEST(DataLoggerSimulator, EventRecordsAndTheRunSizeStopAtTheirLimits) {
  // The events file is /dev/null: the event records are made in full but not kept.
  const std::string dir = "loggerlimits";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::create_symlink("/dev/null", dir + "/muon_Events.raw");
  Configuration::setInstance(fhicl::parse_document_string(
      "NumberOfMicroslicesInMilliSlice: 1000 MicrosliceDT: 320 NumberOfBufferNodes: 1 "
      "OutputDir: \"" +
      dir +
      "\" FileName: \"muon\" EventTimeDifference: 1000 ProduceJustMicroSlices: false "
      "FillRunObject: true FillMilliSlices: false NanoSliceVersion: 0 MicroBlockVersion: 0"));
  daqdataformats::RawTrigger trigger(2);

  // An event record takes 6 header words, 13 of the trigger and its blocks'. 2^28 = 268435456
  // words = 6 + 13 + 255 * 1048576 + 1048557.
  RawDataBlock large = BlockOfWords(1048576);
  RawDataBlock rest = BlockOfWords(1048557);
  RawDataBlock restAndOne = BlockOfWords(1048558);
  RawDataBlock restLessOne = BlockOfWords(1048556);
  ASSERT_EQ(large.sizeofdata(), 1048576u);
  ASSERT_EQ(restAndOne.sizeofdata(), 1048558u);
  const std::vector<RawDataBlock*> largeBlocks(255, &large);
  auto event = [&largeBlocks](RawDataBlock& last) {
    std::vector<RawDataBlock*> blocks = largeBlocks;
    blocks.push_back(&last);
    return blocks;
  };

  DataLoggerSimulator logger;
  // One word beyond 2^28: refused before anything is written.
  EXPECT_NE(Refusal(logger, event(restAndOne), trigger)
                .find("the event record of 268435457 words is beyond the chain's limit of "
                      "268435456 words"),
            std::string::npos);
  // Events of exactly 2^28 words: 15 fill the run's RunSize to 15 * 2^28 = 4026531840 words;
  // a 16th would pass 2^32 - 1 = 4294967295 and is refused; one word less fits exactly; after
  // that not even an event of the trigger alone (19 words) fits.
  for (int k = 0; k < 15; ++k)
    ASSERT_EQ(Refusal(logger, event(rest), trigger), "") << "event " << k + 1;
  const std::string full = Refusal(logger, event(rest), trigger);
  EXPECT_NE(full.find("the run record cannot count an event of 268435456 words: after 15 events "
                      "its RunSize of 4026531840 words would pass 4294967295 (2^32 - 1)"),
            std::string::npos)
      << full;
  EXPECT_EQ(Refusal(logger, event(restLessOne), trigger), "");
  EXPECT_NE(Refusal(logger, {}, trigger).find("cannot count an event of 19 words"),
            std::string::npos);
  logger.close();

  // A run record after each of the 16 events written and the closing one, all with the totals
  // so far: never wrapped.
  const std::vector<std::uint32_t> words = daqdataformats::readWordFile(dir + "/muon_Run.raw");
  ASSERT_EQ(words.size(), 17u * 4u);
  std::vector<daqdataformats::RawRunHeader> runs;
  for (std::size_t at = 0; at < words.size(); at += 4)
    runs.push_back(daqdataformats::RawRunHeader::parse(std::span(words).subspan(at)));
  EXPECT_EQ(runs[14].getRunSize(), 4026531840u);
  EXPECT_EQ(runs[14].getEventNumber(), 15u);
  EXPECT_EQ(runs[15].getRunSize(), 4294967295u);
  EXPECT_EQ(runs[15].getEventNumber(), 16u);
  EXPECT_TRUE(runs[16].isClosed());
  EXPECT_EQ(runs[16].getRunSize(), 4294967295u);
  EXPECT_EQ(runs[16].getEventNumber(), 16u);
}

} // namespace
} // namespace mcdatadaq

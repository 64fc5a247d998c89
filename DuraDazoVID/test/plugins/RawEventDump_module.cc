// RawEventDump: reads each event's DAQ records (std::vector<rawdata::FlatDAQData>, label
// Source) as event records of the DAQ data formats and writes one line per record:
//   "raw event <event number> blocks <data blocks> nanoslices <nanoslices in all blocks>"
// With RecordsFile (optional) it also writes every record's bytes, one after another, to that
// file. A record that is not a whole number of words or not an event record ends the job.
#include "DAQDataFormats/RawEvent.h"
#include "RawData/FlatDAQData.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace mcdatadaqtest {

/// Prints what the event records of the DAQ input hold.
class RawEventDump : public art::EDAnalyzer {
public:
  explicit RawEventDump(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer(pset), fSource(pset.get<std::string>("Source")) {
    const std::string recordsFile = pset.get<std::string>("RecordsFile", "");
    if (!recordsFile.empty()) {
      fRecords.open(recordsFile, std::ios::binary | std::ios::trunc);
      if (!fRecords)
        throw cet::exception("RawEventDump") << "cannot write " << recordsFile << "\n";
    }
  }

  void analyze(art::Event const& event) override {
    for (const rawdata::FlatDAQData& record :
         *event.getValidHandle<std::vector<rawdata::FlatDAQData>>(fSource)) {
      if (record.fRawBuffer.size() % 4 != 0)
        throw cet::exception("RawEventDump")
            << "a record of " << record.fRawBuffer.size() << " bytes\n";
      if (fRecords.is_open() &&
          !fRecords.write(reinterpret_cast<const char*>(record.fRawBuffer.data()),
                          static_cast<std::streamsize>(record.fRawBuffer.size())))
        throw cet::exception("RawEventDump") << "writing the records file failed\n";
      std::vector<std::uint32_t> words(record.fRawBuffer.size() / 4);
      if (!words.empty())
        std::memcpy(words.data(), record.fRawBuffer.data(), record.fRawBuffer.size());
      daqdataformats::RawEvent raw = daqdataformats::RawEvent::parse(words);
      std::size_t nanoslices = 0;
      for (std::uint32_t b = 0; b < raw.getDataBlockNumber(); ++b) {
        const daqdataformats::RawDataBlock block = raw.getDataBlock(b);
        for (std::uint32_t m = 0; m < block.getNumMicroBlocks(); ++m)
          nanoslices += block.getMicroBlock(m).getMicroSlice().getNumNanoSlices();
      }
      std::cout << "raw event " << raw.getHeader().getEventNumber() << " blocks "
                << raw.getDataBlockNumber() << " nanoslices " << nanoslices << "\n";
    }
  }

  void endJob() override {
    if (!fRecords.is_open())
      return;
    fRecords.close();
    if (!fRecords)
      throw cet::exception("RawEventDump") << "finishing the records file failed\n";
  }

private:
  std::string fSource;
  std::ofstream fRecords;
};

} // namespace mcdatadaqtest

DEFINE_ART_MODULE(mcdatadaqtest::RawEventDump)

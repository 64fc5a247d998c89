// What pennick's registrations need in addition to be stored by the generic streamer: the
// element access of its containers and the stored form of its product wrappers (the classes
// themselves stay registered by pennick). Linked by the raw-data test plug-ins.

#include "RawData/DAQHeader.h"
#include "RawData/FlatDAQData.h"
#include "RawData/RawDigit.h"
#include "RawData/RawTrigger.h"
#include "art_root_io/FrameworkDictionary.h"

namespace {

const root::persist::AccessDictionary gRawDataAccess([] {
  using namespace rawdata;
  using root::persist::Vector;
  namespace io = art::root_io;
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(Vector<std::vector<RawDigit>>("std::vector<rawdata::RawDigit>", "rawdata::RawDigit"));
  all.push_back(
      Vector<std::vector<RawTrigger>>("std::vector<rawdata::RawTrigger>", "rawdata::RawTrigger"));
  all.push_back(
      Vector<std::vector<DAQHeader>>("std::vector<rawdata::DAQHeader>", "rawdata::DAQHeader"));
  all.push_back(Vector<std::vector<FlatDAQData>>("std::vector<rawdata::FlatDAQData>",
                                                 "rawdata::FlatDAQData"));
  all.push_back(Vector<std::vector<int>>("std::vector<int>", "int"));
  all.push_back(Vector<std::vector<short>>("std::vector<short>", "short"));
  all.push_back(Vector<std::vector<char>>("std::vector<char>", "char"));
  all.push_back(io::Wrapper<std::vector<RawDigit>>("std::vector<rawdata::RawDigit>"));
  all.push_back(io::Wrapper<std::vector<RawTrigger>>("std::vector<rawdata::RawTrigger>"));
  all.push_back(io::Wrapper<std::vector<DAQHeader>>("std::vector<rawdata::DAQHeader>"));
  all.push_back(io::Wrapper<std::vector<FlatDAQData>>("std::vector<rawdata::FlatDAQData>"));
  all.push_back(io::Wrapper<DAQHeader>("rawdata::DAQHeader"));
  return all;
}());

}  // namespace

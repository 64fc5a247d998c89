// mardrel: writes one conditions-database table, as valid at a time stamp, into a CSV file.
//
// Usage: mardrel <detector> <data|mc|datamc> <validity time stamp (seconds)> <table XML> <CSV>
// The database file is named by the environment variable VESK_DBI_DATABASE (read by the table
// client, platform/dbi/README.md).
//
// Exit status:
//   0  the CSV file was written
//   1  wrong number of arguments (usage line on standard output), or detector not accepted
//   2  the table definition could not be read (reason and "  Exiting..." on standard error)
//   3  the CSV file could not be written, or it is the table definition or the database
//      (reason on standard error)
//   4  the table could not be loaded from the database (reason on standard error)
// Whenever the status is not 0, an existing CSV file is left as it was.
// The time stamp is read as atof reads it and truncated toward zero; NaN reads as 0 and values
// beyond the range of time_t as its limits.

#include "dbi/Table.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// atof's value truncated toward zero. Values outside time_t's range are clamped and NaN reads
// as 0, since converting them directly would be undefined.
std::time_t TimeStampFromText(const char* text) {
  const double seconds = std::atof(text);
  if (std::isnan(seconds)) {
    return 0;
  }
  constexpr auto kMin = std::numeric_limits<std::time_t>::min();
  constexpr auto kMax = std::numeric_limits<std::time_t>::max();
  // kMin is a power of two, so exact as a double; kMax rounds up to -kMin as a double.
  if (seconds <= static_cast<double>(kMin)) {
    return kMin;
  }
  if (seconds >= -static_cast<double>(kMin)) {
    return kMax;
  }
  return static_cast<std::time_t>(seconds);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cout << "Usage: mardrel [KIRP|FarDet|NearDet] [data|mc|datamc] [Validity Time Stamp "
                 "(seconds)] [XML table definition file] [CSV data file]"
              << std::endl;
    return 1;
  }

  std::unique_ptr<vesk::dbi::Table> table;
  try {
    table = std::make_unique<vesk::dbi::Table>(argv[4]);
  } catch (const std::runtime_error& error) {
    std::cerr << error.what() << "  Exiting..." << std::endl;
    return 2;
  }

  if (!table->SetDetector(argv[1])) {
    return 1;
  }

  const std::string dataType = argv[2];
  if (dataType == "data") {
    table->SetDataTypeMask(2);
  } else if (dataType == "mc") {
    table->SetDataTypeMask(1);
  } else if (dataType == "datamc") {
    table->SetDataTypeMask(3);
  }

  std::cout << argv[3] << std::endl;

  const std::time_t tStart = TimeStampFromText(argv[3]);
  table->SetMinTSVld(tStart);
  table->SetMaxTSVld(-2147483648LL); // the table client reads this as "no upper end"

  if (!table->Load()) {
    std::cerr << "mardrel: loading failed, " << argv[5] << " not written: " << table->LastError()
              << std::endl;
    return 4;
  }

  if (!table->WriteToCSV(argv[5], false, false)) {
    std::cerr << "mardrel: " << table->LastError() << std::endl;
    return 3;
  }
  return 0;
}

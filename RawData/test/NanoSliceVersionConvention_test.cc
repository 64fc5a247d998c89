/*
 * Checks the convention's table of encoding, sample count and pretriggered count for each allowed
 * NanoSlice version. It also checks that every getter throws a DataFormatException with the same
 * message text for versions outside that table.
 */
#include "DAQDataFormats/DataFormatException.h"
#include "DAQDataFormats/NanoSliceVersionConvention.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using daqdataformats::NanoSliceVersionConvention;

TEST(NanoSliceVersionConventionTest, AllowedRows) {
  const NanoSliceVersionConvention convention;
  // Versions 0 and 2 to 5 are allowed; each row gives what all three getters must return.
  const struct {
    daqdataformats::version_t version;
    daqdataformats::Encode_Type encode;
    uint32_t samples, pretriggered;
  } rows[] = {{0, daqdataformats::DCSENCODE_12_in_16, 1, 0},
              {2, daqdataformats::RAWENCODE_12_in_16, 8, 3},
              {3, daqdataformats::RAWENCODE_12_in_16, 4, 3},
              {4, daqdataformats::RAWENCODE_12_in_16, 14, 0},
              {5, daqdataformats::RAWENCODE_12_in_16, 20, 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(convention.getEncodeType(row.version), row.encode) << row.version;
    EXPECT_EQ(convention.getNSamples(row.version), row.samples) << row.version;
    EXPECT_EQ(convention.getNPretriggeredSamples(row.version), row.pretriggered) << row.version;
  }
  // Pins the integer value of ENCODE_UNKNOWN.
  EXPECT_EQ(static_cast<int>(daqdataformats::ENCODE_UNKNOWN), 1048575);
}

TEST(NanoSliceVersionConventionTest, RefusedVersionsThrowFromEveryGetter) {
  const NanoSliceVersionConvention convention;
  const std::function<void(daqdataformats::version_t)> getters[] = {
      [&](daqdataformats::version_t v) { convention.getEncodeType(v); },
      [&](daqdataformats::version_t v) { convention.getNSamples(v); },
      [&](daqdataformats::version_t v) { convention.getNPretriggeredSamples(v); }};
  // The list holds gaps between allowed versions, large and negative values, and the most negative
  // int. That last value is written as a sum because the literal 2147483648 does not fit in int.
  for (const daqdataformats::version_t version : {1, 6, 200, 255, -1, -2147483647 - 1}) {
    const std::string expectedHead =
        "NanoSlice Version " + std::to_string(version) +
        " is not allowed\n DataFormatException generated in functionbool "
        "daqdataformats::NanoSliceVersionConvention::checkVersion(daqdataformats::version_t, "
        "bool) const in File ";
    for (const auto& get : getters) {
      try {
        get(version);
        ADD_FAILURE() << "version " << version << " accepted";
      } catch (const daqdataformats::DataFormatException& e) {
        const std::string text = e.what();
        // rfind from position 0 can only match at the start, so this checks that the message
        // begins with the expected head.
        EXPECT_EQ(text.rfind(expectedHead, 0), 0u) << text;
        const auto fileAt = text.find("DAQDataFormats/NanoSliceVersionConvention");
        const auto lineAt = text.find(" Line:175..\n    Stack trace:\n");
        EXPECT_NE(fileAt, std::string::npos) << text;
        EXPECT_NE(lineAt, std::string::npos) << text;
        // The file name must appear before the line marker and the stack trace.
        EXPECT_LT(fileAt, lineAt);
      }
    }
  }
}

} // namespace

// The pyrlana example of README.md, run as it stands there: it writes the example monitoring
// file of the KIRP prototype and summarises it.
#include "readme/testing/ReadmeExample.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

namespace {

using root::testing::Json;

TEST(PyrlanaExample, SummarisesEveryPixelOfTheExampleFileAsReadmeSays) {
  const auto lines = readme::testing::CodeBlockWith("bin/pyrlana");
  ASSERT_FALSE(lines.empty());
  const auto run = readme::testing::RunAsReadmeSays(
      lines,
      {{"pyrlana", PYRLANA_PROGRAM}, {"pyrlana_example_input", PYRLANA_EXAMPLE_INPUT_PROGRAM}});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const auto summary = run.folder / "build/pyrlana/KIRP-Summary-pyrlana-subrun-1000-01.root";
  ASSERT_TRUE(std::filesystem::exists(summary)) << run.out << run.err;

  // KIRP has 64 planes of 64 cells and two DCMs (X planes, Y planes), each histogram over the
  // whole display: 2 x 4096 entries. The example makes pixel n = 64 * plane + cell hot
  // (10 kHz) when n is a multiple of 500 but not of 700: n = 500, 1000, ..., 4000 but 3500, each
  // in the histogram of its view's DCM (X planes are the even ones), at its own display
  // position.
  const Json dump = Json::Parse(root::testing::JsrootDump(summary.string(), {"PyrlSummary"}));
  const Json& tree = dump["objects"]["PyrlSummary"];
  ASSERT_EQ(tree["entries"].Number(), 8192);
  std::set<std::tuple<int, int, int>> hot; // dcm, plane, cell
  for (const Json& row : tree["rows"].Elements()) {
    const Json& record = row["fRateSummaryNt"];
    EXPECT_EQ(record["run"].Number(), 1000);
    EXPECT_EQ(record["subrun"].Number(), 1);
    if (record["rate"].Number() == 1e4) {
      hot.emplace(static_cast<int>(record["dcm"].Number()),
                  static_cast<int>(record["hwx"].Number()),
                  static_cast<int>(record["hwy"].Number()));
    }
  }
  std::set<std::tuple<int, int, int>> expected;
  for (int n : {500, 1000, 1500, 2000, 2500, 3000, 4000})
    expected.emplace(n / 64 % 2 == 0 ? 1 : 2, n / 64, n % 64);
  EXPECT_EQ(hot, expected);
}

} // namespace

/*
 * Tests reading detector description files: every key of a valid file, the refusal of bad files
 * with messages that name both the problem and the path, and the short names and standard files of
 * the known detectors. Files are written to the test temporary directory and read back through
 * DetectorDescription::ReadFile.
 */
#include "Geometry/DetectorDescription.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Overwrites any earlier file of that name, so cases can reuse one name.
std::string WriteFile(std::string const& name, std::string const& text) {
  std::string const path = std::string(::testing::TempDir()) + "/" + name;
  std::ofstream(path) << text;
  return path;
}

// Besides the keys it holds a comment line, a leading space before detid and a trailing comment,
// all of which the reader must accept.
const char* const kValid = "# a small stand\n"
                           "name tiny\n detid 4\nplanes 6\nfirst_view Y\ncells_x 10\ncells_y 12\n"
                           "cell_width 4\ncell_depth 6\nplane_pitch 7 # centre to centre\n"
                           "beam_direction 0 3 4\nplanes_per_diblock 2\n";

TEST(DetectorDescription, ReadsEveryKeyAndNormalisesTheBeamDirection) {
  auto const d = geo::DetectorDescription::ReadFile(WriteFile("valid.geo", kValid));
  EXPECT_EQ(d.name, "tiny");
  EXPECT_EQ(d.detId, veskdaq::cnv::kMOLVTEST);
  EXPECT_EQ(d.planes, 6u);
  EXPECT_EQ(d.firstView, geo::kY);
  EXPECT_EQ(d.cellsX, 10u);
  EXPECT_EQ(d.cellsY, 12u);
  EXPECT_DOUBLE_EQ(d.cellWidth, 4.0);
  EXPECT_DOUBLE_EQ(d.cellDepth, 6.0);
  EXPECT_DOUBLE_EQ(d.planePitch, 7.0);
  EXPECT_DOUBLE_EQ(d.beamDirection[0], 0.0);
  // The beam direction (0, 3, 4) has length 5 and is stored as the unit vector (0, 0.6, 0.8).
  EXPECT_DOUBLE_EQ(d.beamDirection[1], 0.6);
  EXPECT_DOUBLE_EQ(d.beamDirection[2], 0.8);
  EXPECT_EQ(d.planesPerDiblock, 2u);
}

TEST(DetectorDescription, RefusesBadFilesNamingTheProblem) {
  struct Case {
    const char* what;
    std::string from;
    std::string to;
    const char* expectedText;
  };
  std::string const valid = kValid;
  // The missing key case deletes a whole line; the overlapping planes case sets the pitch 5 below
  // the cell depth 6.
  Case const cases[] = {
      {"unknown key", "planes 6", "planez 6", "unknown key 'planez'"},
      {"missing key", "cells_y 12\n", "", "missing key 'cells_y'"},
      {"repeated key", "cells_y 12", "cells_y 12\ncells_y 3", "given twice"},
      {"zero count", "planes 6", "planes 0", "'planes'"},
      {"text count", "planes 6", "planes six", "'planes'"},
      {"negative width", "cell_width 4", "cell_width -4", "'cell_width'"},
      {"bad view", "first_view Y", "first_view Z", "'first_view'"},
      {"unknown detector", "detid 4", "detid 6", "'detid'"},
      {"overlapping planes", "plane_pitch 7", "plane_pitch 5", "overlap"},
      {"zero beam", "beam_direction 0 3 4", "beam_direction 0 0 0", "beam_direction"},
      {"arity", "beam_direction 0 3 4", "beam_direction 0 3", "3 value(s)"},
  };
  // Each case swaps one text of the valid file, so every from string must occur in kValid; the
  // error must be a std::runtime_error mentioning both the expected text and the path.
  for (auto const& c : cases) {
    std::string text = valid;
    text.replace(text.find(c.from), c.from.size(), c.to);
    std::string const path = WriteFile("bad.geo", text);
    try {
      geo::DetectorDescription::ReadFile(path);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (std::runtime_error const& e) {
      std::string const message = e.what();
      EXPECT_NE(message.find(c.expectedText), std::string::npos) << c.what << ": " << message;
      EXPECT_NE(message.find(path), std::string::npos) << c.what << ": " << message;
    }
  }
}

TEST(DetectorDescription, NamesAndFilesOfTheKnownDetectors) {
  using namespace veskdaq::cnv;
  struct Case {
    DetId id;
    const char* name;
  };
  Case const cases[] = {{kNEARDET, "nd"},        {kFARDET, "fd"},         {kKIRP, "kirp"},
                        {kMOLVTEST, "molvtest"}, {kTESTBEAM, "testbeam"}, {kJYXDAQ, "jyxdaq"}};
  for (auto const& c : cases) {
    // Each detector must round-trip between id and short name, and its standard file must carry
    // that id.
    EXPECT_EQ(geo::DetectorDescription::ShortName(c.id), c.name);
    EXPECT_EQ(geo::DetectorDescription::FromShortName(c.name), c.id);
    auto const d = geo::DetectorDescription::ReadFile(geo::DetectorDescription::FileFor(c.id));
    EXPECT_EQ(d.detId, c.id) << c.name;
  }
  // An upper-case short name is accepted too.
  EXPECT_EQ(geo::DetectorDescription::FromShortName("FD"), kFARDET);
  EXPECT_THROW(geo::DetectorDescription::ShortName(kUNKNOWN_DET), std::invalid_argument);
  EXPECT_THROW(geo::DetectorDescription::ShortName(kNDetector), std::invalid_argument);
  EXPECT_THROW(geo::DetectorDescription::FromShortName("moon"), std::invalid_argument);
}

} // namespace

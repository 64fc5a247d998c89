/*
 * Maps detector ids to short names and description file paths, and parses a description file into
 * a DetectorDescription. ShortName, FromShortName and the detid check all look detectors up in
 * kNamedDetectors, and FileFor builds its path from ShortName. ReadFile reads the file one line at
 * a time, checks each key against the arity table, rejects repeated keys, and converts values with
 * ReadCount or ReadLength. Only after the whole file is read does it check that every key is
 * present and apply the rules that tie fields together. Every failure goes through Fail as a
 * std::runtime_error naming the file.
 */
#include "Geometry/DetectorDescription.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#ifndef VESK_GEO_DATA_DIR
#error "VESK_GEO_DATA_DIR must name the folder of the detector description files"
#endif

namespace geo {
namespace {

// Pairs a detector id with the short name used in configuration and file names.
struct NamedDetector {
  veskdaq::cnv::DetId id;
  const char* name;
};

// kUNKNOWN_DET and kNDetector have no entry, so ShortName and FileFor throw for them, and a detid
// line naming either is rejected.
constexpr NamedDetector kNamedDetectors[] = {
    {veskdaq::cnv::kNEARDET, "nd"},        {veskdaq::cnv::kFARDET, "fd"},
    {veskdaq::cnv::kKIRP, "kirp"},         {veskdaq::cnv::kMOLVTEST, "molvtest"},
    {veskdaq::cnv::kTESTBEAM, "testbeam"}, {veskdaq::cnv::kJYXDAQ, "jyxdaq"}};

// A line of 0 leaves out the ":line" part; ReadFile passes 0 for errors about the whole file
// (cannot open, missing key, cross-field checks).
[[noreturn]] void Fail(std::string const& path, int line, std::string const& what) {
  std::ostringstream message;
  message << "detector description " << path;
  if (line > 0)
    message << ":" << line;
  message << ": " << what;
  throw std::runtime_error(message.str());
}

// The whole token must be consumed and lie in 1..65535: "12cm" stops after 2 of 4 characters and
// fails, and "0" or "70000" fail the range test. Any exception from stoll sets used to 0 and so
// also ends in Fail.
unsigned int ReadCount(std::string const& path, int line, std::string const& key,
                       std::vector<std::string> const& values) {
  std::size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(values.at(0), &used);
  } catch (std::exception const&) {
    used = 0;
  }
  if (used == 0 || used != values[0].size() || value <= 0 || value > 65535)
    Fail(path, line,
         "key '" + key + "' needs a whole number from 1 to 65535, got '" + values[0] + "'");
  return static_cast<unsigned int>(value);
}

// Uses the same whole-token rule as ReadCount and also rejects inf and nan, which stod would
// accept. With mustBePositive false, zero and negative values pass, as beam_direction components
// need.
double ReadLength(std::string const& path, int line, std::string const& key,
                  std::string const& text, bool mustBePositive) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (std::exception const&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || !std::isfinite(value) || (mustBePositive && value <= 0))
    Fail(path, line,
         "key '" + key + "' needs a " + (mustBePositive ? "positive " : "") + "number, got '" +
             text + "'");
  return value;
}

} // namespace

std::string DetectorDescription::ShortName(veskdaq::cnv::DetId detId) {
  for (auto const& entry : kNamedDetectors)
    if (entry.id == detId)
      return entry.name;
  throw std::invalid_argument("no detector description for detector id " +
                              std::to_string(static_cast<int>(detId)));
}

// Converting through unsigned char keeps tolower defined for bytes above 127; "FD" matches "fd"
// and gives kFARDET.
veskdaq::cnv::DetId DetectorDescription::FromShortName(std::string const& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (auto const& entry : kNamedDetectors)
    if (lower == entry.name)
      return entry.id;
  throw std::invalid_argument("unknown detector name '" + name +
                              "' (known: fd, nd, kirp, testbeam, molvtest, jyxdaq)");
}

// An environment variable that is set but empty counts as unset, so the compiled-in
// VESK_GEO_DATA_DIR is used instead.
std::string DetectorDescription::FileFor(veskdaq::cnv::DetId detId) {
  std::string const name = ShortName(detId);
  char const* fromEnvironment = std::getenv("VESK_GEO_DATA_DIR");
  std::string const dir = fromEnvironment != nullptr && *fromEnvironment != '\0'
                              ? std::string(fromEnvironment)
                              : std::string(VESK_GEO_DATA_DIR);
  return dir + "/" + name + ".geo";
}

DetectorDescription DetectorDescription::ReadFile(std::string const& path) {
  std::ifstream in(path);
  if (!in)
    Fail(path, 0, "cannot open the file");

  // Lists the only accepted keys with the number of values each takes; after the loop it also
  // serves as the list of required keys.
  static const std::map<std::string, std::size_t> kArity = {{"name", 1},
                                                            {"detid", 1},
                                                            {"planes", 1},
                                                            {"first_view", 1},
                                                            {"cells_x", 1},
                                                            {"cells_y", 1},
                                                            {"cell_width", 1},
                                                            {"cell_depth", 1},
                                                            {"plane_pitch", 1},
                                                            {"beam_direction", 3},
                                                            {"planes_per_diblock", 1}};

  DetectorDescription description;
  std::set<std::string> seen;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    // Text after '#' is dropped before splitting, so "planes 10 # ten" yields a single value.
    if (auto const hash = text.find('#'); hash != std::string::npos)
      text.erase(hash);
    std::istringstream words(text);
    std::string key;
    // Lines that are blank or hold only a comment are skipped, but they still advance the line
    // counter used in error messages.
    if (!(words >> key))
      continue;
    std::vector<std::string> values;
    for (std::string value; words >> value;)
      values.push_back(value);

    auto const arity = kArity.find(key);
    if (arity == kArity.end())
      Fail(path, line, "unknown key '" + key + "'");
    if (values.size() != arity->second)
      Fail(path, line,
           "key '" + key + "' needs " + std::to_string(arity->second) + " value(s), got " +
               std::to_string(values.size()));
    // Runs after the value-count check, so a repeated key with the wrong number of values is
    // reported for its count.
    if (!seen.insert(key).second)
      Fail(path, line, "key '" + key + "' given twice");

    if (key == "name") {
      description.name = values[0];
    } else if (key == "detid") {
      // The detid text is parsed as a number and truncated to int. The string comparison then
      // demands the plain integer form: "2.0" and "+2" both parse to 2, but neither reads back as
      // "2", so both fail.
      int const id = static_cast<int>(ReadLength(path, line, key, values[0], false));
      bool const known = std::any_of(std::begin(kNamedDetectors), std::end(kNamedDetectors),
                                     [id](NamedDetector const& d) { return d.id == id; });
      if (!known || std::to_string(id) != values[0])
        Fail(path, line,
             "key 'detid' needs the number of a known detector, got '" + values[0] + "'");
      description.detId = static_cast<veskdaq::cnv::DetId>(id);
    } else if (key == "planes") {
      description.planes = ReadCount(path, line, key, values);
    } else if (key == "first_view") {
      if (values[0] == "X")
        description.firstView = kX;
      else if (values[0] == "Y")
        description.firstView = kY;
      else
        Fail(path, line, "key 'first_view' needs X or Y, got '" + values[0] + "'");
    } else if (key == "cells_x") {
      description.cellsX = ReadCount(path, line, key, values);
    } else if (key == "cells_y") {
      description.cellsY = ReadCount(path, line, key, values);
    } else if (key == "cell_width") {
      description.cellWidth = ReadLength(path, line, key, values[0], true);
    } else if (key == "cell_depth") {
      description.cellDepth = ReadLength(path, line, key, values[0], true);
    } else if (key == "plane_pitch") {
      description.planePitch = ReadLength(path, line, key, values[0], true);
    } else if (key == "beam_direction") {
      // Scales the vector to unit length, so (0, 0, 2) is stored as (0, 0, 1); an all-zero vector
      // fails instead of dividing by zero.
      double norm2 = 0;
      for (std::size_t i = 0; i < 3; ++i) {
        description.beamDirection[i] = ReadLength(path, line, key, values[i], false);
        norm2 += description.beamDirection[i] * description.beamDirection[i];
      }
      if (norm2 <= 0)
        Fail(path, line, "key 'beam_direction' needs a non-zero vector");
      for (double& component : description.beamDirection)
        component /= std::sqrt(norm2);
    } else if (key == "planes_per_diblock") {
      description.planesPerDiblock = ReadCount(path, line, key, values);
    }
  }
  // Checked after the loop because keys may come in any order.
  for (auto const& [key, arity] : kArity)
    if (seen.count(key) == 0)
      Fail(path, 0, "missing key '" + key + "'");
  // Both checks use values that may have come from any line, so they run only once every key is
  // known. An even diblock size such as 12 passes, while 3 fails.
  if (description.planePitch < description.cellDepth)
    Fail(path, 0, "plane_pitch is smaller than cell_depth: planes would overlap");
  if (description.planesPerDiblock % 2 != 0)
    Fail(path, 0, "planes_per_diblock must be even (X and Y planes pair up)");
  return description;
}

} // namespace geo

#pragma once
// Overlay of one histogram taken from a warm and a cold file.

#include <string>

class TFile;
class TH1;

/// Clones histogram `hname` of directory `dir` ("" = the file itself) of `warm` as
/// "<hname>_Warm" (red) and of `cold` as "<hname>_Cold" (blue), optionally scales the cold
/// clone to the warm clone's integral, draws the cold clone and then the warm one with "sames"
/// into the current pad, and returns the cold clone. The clones belong to ROOT's current
/// directory (to the caller when none is current). Returns nullptr after printing
/// "Could not find warm histogram" or "Could not find cold histogram" when one is missing.
/// An empty cold histogram (integral 0) is not rescaled: a line on standard output says so.
TH1* ColdWarm(TFile& warm, TFile& cold, std::string hname, bool rescale, std::string dir);

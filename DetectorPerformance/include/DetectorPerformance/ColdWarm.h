#pragma once
// Overlay of one histogram taken from a warm and a cold file.

#include <string>

class TFile;
class TH1;

/// Clones histogram `hname` of directory `dir` ("" = the file itself) of `warm` as
/// "<hname>_Warm" (red) and of `cold` as "<hname>_Cold" (blue), optionally scales the cold
/// clone to the warm clone's integral, draws the cold clone and then the warm one with "sames"
/// into the current pad, and returns the cold clone. The clones belong to no file, so closing
/// either file leaves them intact: the caller owns the cold clone, the pad the warm one (it is
/// deleted when the pad is cleared or deleted). Returns nullptr after printing
/// "Could not find warm histogram" or "Could not find cold histogram" when one is missing
/// (a warm clone already made is then deleted).
/// An empty cold histogram (integral 0) is not rescaled: a line on standard output says so.
TH1* ColdWarm(TFile& warm, TFile& cold, std::string hname, bool rescale, std::string dir);

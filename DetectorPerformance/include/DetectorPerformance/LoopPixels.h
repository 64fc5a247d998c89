#pragma once
// Interactive browser of a numbered series of histograms in ROOT's current directory.

#include <iosfwd>
#include <string>

/// Draws, for p from `pi` to `pf`, the histogram "<pref><p as %2.2d><suff>" of the current
/// directory (suffix "_All" when `suff` is empty) and waits for one line on standard input:
/// "q"/"Q" quits, "b"/"B" goes back one index, anything else (also an empty line) goes on.
/// With an empty `suff` the statistics box is moved aside and the matching "_OnTracks"
/// histogram is overlaid in red; with `diff` the difference (all minus on-track hits) is drawn
/// first as "<name>_NoTrack". Missing histograms are skipped without a prompt.
void LoopPixels(std::string pref, std::string suff, bool diff, unsigned int pi, unsigned int pf);

/// The same browser reading the answers from `answers` and writing the prompts to `prompts`
/// (the form above uses std::cin and std::cout). At the end of `answers` every further prompt
/// reads an empty answer, so the browser goes on to the end of the series.
void LoopPixels(std::string pref, std::string suff, bool diff, unsigned int pi, unsigned int pf,
                std::istream& answers, std::ostream& prompts);

/*
 * Reads the run and subrun numbers out of a file path and prints both texts to standard output. It
 * finds the first dot, the last 's' before it and the last 'r' before that 's', then converts up
 * to 8 characters after the 'r' and 3 after the 's' with atoi.
 */
#include "OnlineMonitoring/ana/RunNumbers.h"

#include <cstdlib>
#include <iostream>
#include <string>

void get_run_numbers(const char* f, int* run, int* subrun) {
  const std::string path(f);
  const std::size_t dot = path.find('.');
  const std::size_t spos =
      (dot == std::string::npos || dot == 0) ? path.rfind('s') : path.rfind('s', dot - 1);
  const std::size_t rpos =
      (spos == std::string::npos || spos == 0) ? path.rfind('r') : path.rfind('r', spos - 1);
  // A letter that was not found counts as position -1: its text starts at the first character.
  const std::size_t runStart = rpos == std::string::npos ? 0 : rpos + 1;
  const std::size_t subrunStart = spos == std::string::npos ? 0 : spos + 1;
  // For "hists_r00000123_s05.root" the dot is at 19, 's' at 16 and 'r' at 6, giving run text
  // "00000123" (123) and subrun text "05." (5, because atoi stops at the dot).
  const std::string runText = path.substr(runStart, 8);
  const std::string subrunText = path.substr(subrunStart, 3);
  std::cout << "\n\n" << runText << " " << subrunText << "\n\n";
  *run = std::atoi(runText.c_str());
  *subrun = std::atoi(subrunText.c_str());
}

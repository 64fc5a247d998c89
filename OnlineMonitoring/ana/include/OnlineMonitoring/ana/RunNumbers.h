#pragma once

/// Reads the run and subrun numbers out of the path `f`: the digits after the last "r" and the
/// last "s" before the first "." (at most 8 run and 3 subrun characters). Writes both texts
/// between blank lines to standard output and always sets both numbers (0 for a text that
/// does not start with a digit).
void get_run_numbers(const char* f, int* run, int* subrun);

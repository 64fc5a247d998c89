// pyrlana: turns online-monitoring histogram files into per-pixel rate-summary files.
//
// Exit status: 0 when every file was summarised (or no file was named), 1 when the detector name
// selects no detector or a file could not be read or summarised, 2 after an invalid option (the
// usage text is written).
#include "OnlineMonitoring/ana/FEBRateAnalysis.h"
#include "OnlineMonitoring/ana/RunNumbers.h"

#include "TFile.h"
#include "cetlib/replacement_file.h"

#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Usage() {
  std::cout << "\nUsage: pyrlana"
            << "\n-b       - b does not take an argument"
            << "\n-d       - d detector type"
            << "\n[file1.root file2.root file3.root ...]" << std::endl;
}

/// The input among `inputs` that is the same file as `path`, or null.
const char* SameFileAmong(const std::string& path, const std::vector<const char*>& inputs) {
  for (const char* input : inputs) {
    if (cet::same_file(path, input))
      return input;
  }
  return nullptr;
}

} // namespace

int main(int argc, char** argv) {
  std::string detector = "none";
  bool flag = false;
  int option = 0;
  while ((option = ::getopt(argc, argv, "d:b")) != -1) {
    switch (option) {
    case 'd':
      detector = ::optarg;
      break;
    case 'b':
      flag = true;
      break;
    default:
      Usage();
      return 2;
    }
  }
  std::cout << "d = " << detector << std::endl;
  std::cout << "b = " << (flag ? 1 : 0) << std::endl;
  if (::optind >= argc)
    return 0;

  std::unique_ptr<om::FEBRateAnalysis> analysis;
  try {
    analysis = std::make_unique<om::FEBRateAnalysis>(detector);
  } catch (std::exception const& e) {
    std::cerr << "pyrlana: " << e.what() << "; no file processed" << std::endl;
    return 1;
  }

  const std::vector<const char*> inputs(argv + ::optind, argv + argc);
  std::map<std::string, std::string> summarised; // summary file -> the input it was written for
  int status = 0;
  for (const char* path : inputs) {
    std::cout << "Processing file " << path << std::endl;
    int run = -1;
    int subrun = -1;
    get_run_numbers(path, &run, &subrun);
    const std::string summary = analysis->SummaryFileName(run, subrun);
    if (const char* input = SameFileAmong(summary, inputs)) {
      std::cerr << "pyrlana: the summary file '" << summary << "' of '" << path
                << "' is the input file '" << input
                << "' of this run: not overwritten, no summary written for '" << path << "'"
                << std::endl;
      status = 1;
      continue;
    }
    TFile file(path, "", "", 1);
    if (file.IsZombie()) {
      std::cerr << "pyrlana: cannot read monitoring file '" << path
                << "': " << file.GetErrorMessage() << "; no summary written for it" << std::endl;
      status = 1;
      continue;
    }
    try {
      analysis->AnaFile(file, run, subrun);
      const auto [earlier, first] = summarised.try_emplace(summary, path);
      if (!first) {
        std::cerr << "pyrlana: warning: the summary file '" << summary << "' of '" << path
                  << "' replaced the one written for '" << earlier->second << "' (same run " << run
                  << " and subrun " << subrun << ")" << std::endl;
        earlier->second = path;
      }
    } catch (std::exception const& e) {
      std::cerr << "pyrlana: " << e.what() << std::endl;
      status = 1;
    }
    file.Close();
  }
  return status;
}

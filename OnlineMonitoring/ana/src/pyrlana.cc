// pyrlana: turns online-monitoring histogram files into per-pixel rate-summary files.
//
// Exit status: 0 when every file was summarised (or only the usage text was written), 1 when
// the detector name selects no detector or a file could not be read or summarised.
#include "OnlineMonitoring/ana/FEBRateAnalysis.h"
#include "OnlineMonitoring/ana/RunNumbers.h"

#include "TFile.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

void Usage() {
  std::cout << "\nUsage: pyrlana"
            << "\n-b       - b does not take an argument"
            << "\n-d       - d detector type"
            << "\n[file1.root file2.root file3.root ...]" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  std::string detector = "none";
  bool flag = false;
  int option = 0;
  while ((option = ::getopt(argc, argv, "d:b")) != -1) {
    switch (option) {
      case 'd': detector = ::optarg; break;
      case 'b': flag = true; break;
      default: Usage(); return 0;
    }
  }
  std::cout << "d = " << detector << std::endl;
  std::cout << "b = " << (flag ? 1 : 0) << std::endl;
  if (::optind >= argc) return 0;

  std::unique_ptr<om::FEBRateAnalysis> analysis;
  try {
    analysis = std::make_unique<om::FEBRateAnalysis>(detector);
  } catch (std::exception const& e) {
    std::cerr << "pyrlana: " << e.what() << "; no file processed" << std::endl;
    return 1;
  }

  int status = 0;
  for (int a = ::optind; a < argc; ++a) {
    const char* path = argv[a];
    std::cout << "Processing file " << path << std::endl;
    int run = -1;
    int subrun = -1;
    get_run_numbers(path, &run, &subrun);
    TFile input(path, "", "", 1);
    if (input.IsZombie()) {
      std::cerr << "pyrlana: cannot read monitoring file '" << path << "': " << input.GetErrorMessage()
                << "; no summary written for it" << std::endl;
      status = 1;
      continue;
    }
    try {
      analysis->AnaFile(input, run, subrun);
    } catch (std::exception const& e) {
      std::cerr << "pyrlana: " << e.what() << std::endl;
      status = 1;
    }
    input.Close();
  }
  return status;
}

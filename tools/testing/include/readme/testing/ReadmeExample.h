#pragma once

// Runs a command example of the repository's README.md as a user runs it: the lines of one of
// its fenced code blocks, with bash, from a folder laid out as the repository.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace readme::testing {

/// The lines of the one fenced code block of README.md that mentions `marker`; empty, with a
/// test failure, when no block or more than one does.
inline std::vector<std::string> CodeBlockWith(std::string_view marker) {
  std::ifstream readme(VESK_SOURCE_DIR "/README.md");
  std::vector<std::vector<std::string>> blocks;
  std::vector<std::string>* open = nullptr;
  for (std::string line; std::getline(readme, line);) {
    if (line.find_first_not_of(' ') != std::string::npos &&
        line.compare(line.find_first_not_of(' '), 3, "```") == 0) {
      open = open != nullptr ? nullptr : &blocks.emplace_back();
    } else if (open != nullptr) {
      open->push_back(line);
    }
  }
  std::vector<std::vector<std::string>> matching;
  for (const auto& block : blocks) {
    for (const auto& line : block) {
      if (line.find(marker) != std::string::npos) {
        matching.push_back(block);
        break;
      }
    }
  }
  if (matching.size() != 1) {
    ADD_FAILURE() << matching.size() << " code blocks of README.md mention " << marker;
    return {};
  }
  return matching.front();
}

/// What running an example gave, and the folder it ran in.
struct ExampleRun {
  int status = -1;
  std::string out;
  std::string err;
  std::filesystem::path folder;
};

/// Runs `lines` with `bash -e` in a new folder under the temporary folder that looks like the
/// repository: each of its top-level entries but build/ is a link to the source tree's, and
/// build/release/bin/<name> links to the program `path` of each entry of `programs`.
inline ExampleRun RunAsReadmeSays(const std::vector<std::string>& lines,
                                  const std::map<std::string, std::string>& programs) {
  namespace fs = std::filesystem;
  ExampleRun run;
  std::string pattern = (fs::temp_directory_path() / "readme-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a folder " << pattern;
    return run;
  }
  run.folder = pattern;
  for (const auto& entry : fs::directory_iterator(VESK_SOURCE_DIR)) {
    if (entry.path().filename() != "build")
      fs::create_symlink(entry.path(), run.folder / entry.path().filename());
  }
  fs::create_directories(run.folder / "build/release/bin");
  for (const auto& [name, path] : programs)
    fs::create_symlink(path, run.folder / "build/release/bin" / name);
  std::ofstream script(run.folder / "example.sh");
  for (const auto& line : lines)
    script << line << '\n';
  script.close();
  const std::string command =
      "cd '" + run.folder.string() + "' && bash -e example.sh >example.out 2>example.err";
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const auto slurp = [](const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  run.out = slurp(run.folder / "example.out");
  run.err = slurp(run.folder / "example.err");
  return run;
}

} // namespace readme::testing

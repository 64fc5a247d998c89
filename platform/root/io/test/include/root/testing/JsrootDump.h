#pragma once

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace root::testing {

/// Runs tools/jsroot_dump.mjs (jsroot, the independent ROOT-file reader) on `file` and returns
/// its JSON output. `objects` are object paths as the script takes them ("h", "dir/h;2",
/// "tree", "tree:a,b"). Throws std::runtime_error with the script's message when node, jsroot
/// or the file is missing or jsroot cannot read it, so that a test fails rather than skips.
inline std::string JsrootDump(const std::string& file,
                              const std::vector<std::string>& objects = {}) {
  const auto quote = [](const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
      if (c == '\'')
        quoted += "'\\''";
      else
        quoted += c;
    }
    return quoted + "'";
  };
  std::string command =
      "node " + quote(std::string(ROOT_TESTING_TOOLS_DIR) + "/jsroot_dump.mjs") + " " + quote(file);
  for (const std::string& object : objects)
    command += " " + quote(object);
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    throw std::runtime_error("cannot run: " + command);
  std::string output;
  std::array<char, 4096> chunk{};
  while (const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe))
    output.append(chunk.data(), got);
  const int status = ::pclose(pipe);
  if (status != 0)
    throw std::runtime_error("jsroot could not read " + file + ": " + output);
  return output;
}

} // namespace root::testing

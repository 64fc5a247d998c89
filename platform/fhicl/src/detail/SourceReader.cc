/*
 * Turns FHiCL text, from a file or from memory, into one flat list of lines in which each #include
 * line is replaced by the lines of the file it names. expand drives this with an explicit stack of
 * OpenSource records, with the innermost file on top, so an include chain costs heap rather than
 * call stack; each record remembers how many of its lines were consumed. resolve finds the file
 * for a name, read_whole_file loads it, split_lines cuts it, and include_target decides line by
 * line whether a line is an include. Every produced line keeps a shared pointer to its file name
 * and its 1-based number, for messages.
 */
#include "detail/SourceReader.h"

#include "fhiclcpp/exception.h"
#include "fhiclcpp/parse.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>

namespace fhicl::detail {

namespace {

namespace fs = std::filesystem;

// A file being expanded: its lines and how far we got.
struct OpenSource {
  // Shared, so every SourceLine taken from this file points at one string rather than holding its
  // own copy of the name.
  std::shared_ptr<std::string const> name;
  std::string identity; // canonical path, for cycle detection ("" for in-memory text)
  std::vector<std::string> lines;
  // Index of the next line to hand out; once advanced, it equals the 1-based number of the line
  // just taken, which is what messages print.
  std::size_t next = 0;
};

// Splits on '\n' only, so a '\r' before it stays in the line. A final line end adds no empty line:
// "a\n\nb" gives "a", "", "b", while "a\n" gives just "a", and empty text gives no lines.
std::vector<std::string> split_lines(std::string const& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      if (start < text.size()) {
        lines.push_back(text.substr(start));
      }
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool is_regular_file(std::string const& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

std::string read_whole_file(std::string const& path, std::string const& context) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw fhicl::exception(error::cant_open_file) << "cannot open '" << path << "'" << context;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    throw fhicl::exception(error::cant_open_file)
        << "error while reading '" << path << "'" << context;
  }
  std::string text = content.str();
  // Editors may start a UTF-8 file with a byte-order mark; it is not part of the text.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
    text.erase(0, 3);
  }
  return text;
}

std::string identity_of(std::string const& path) {
  std::error_code failed;
  // weakly_canonical lets two spellings of one file, such as "x.fcl" and "./x.fcl", compare equal
  // in cycle detection; when it fails, the path itself is used.
  fs::path canonical = fs::weakly_canonical(path, failed);
  return failed ? path : canonical.string();
}

// Reports at the line just taken, because source.next has already been advanced; columns are
// 1-based, hence the "+ 1" at the callers.
[[noreturn]] void include_error(OpenSource const& source, std::size_t column,
                                std::string const& message) {
  throw fhicl::exception(error::parse_error)
      << *source.name << ":" << source.next << ":" << column << ": " << message;
}

// The file name of an `#include "name"` line, or nothing when the line is not an include.
// A line that starts like an include but is malformed is an error.
std::optional<std::string> include_target(std::string const& line, OpenSource const& source) {
  // Blanks are allowed before the directive; a blank line is never an include.
  std::size_t position = line.find_first_not_of(" \t");
  if (position == std::string::npos) {
    return std::nullopt;
  }
  std::string_view rest(line);
  rest.remove_prefix(position);
  constexpr std::string_view directive = "#include";
  if (rest.substr(0, directive.size()) != directive) {
    return std::nullopt;
  }
  std::size_t cursor = position + directive.size();
  if (cursor < line.size() && line[cursor] != ' ' && line[cursor] != '\t' && line[cursor] != '"') {
    return std::nullopt; // e.g. "#included ..." is an ordinary comment
  }
  while (cursor < line.size() && (line[cursor] == ' ' || line[cursor] == '\t')) {
    ++cursor;
  }
  // After "#include" and any blanks, only a '"' may follow. From here on the line counts as an
  // include, so a bad form, including "#include" alone at the end of the line, throws instead of
  // passing through as text.
  if (cursor >= line.size() || line[cursor] != '"') {
    include_error(source, cursor + 1, "#include must be followed by a double-quoted file name");
  }
  std::size_t const close = line.find('"', cursor + 1);
  if (close == std::string::npos) {
    include_error(source, cursor + 1, "unterminated file name in #include");
  }
  std::string name = line.substr(cursor + 1, close - cursor - 1);
  if (name.empty()) {
    include_error(source, cursor + 1, "empty file name in #include");
  }
  // Only blanks and a '\r' may follow the closing quote, so a line ending in "\r\n" is still
  // accepted.
  std::size_t const trailing = line.find_first_not_of(" \t\r", close + 1);
  if (trailing != std::string::npos) {
    include_error(source, trailing + 1, "unexpected text after #include \"" + name + "\"");
  }
  return name;
}

// Depth-first: the top of the stack is always the file being read, and popping a finished file
// resumes its includer at the line after the include, so lines come out in reading order.
std::vector<SourceLine> expand(OpenSource root, std::vector<std::string>* files) {
  std::vector<SourceLine> out;
  std::size_t total_bytes = 0;
  std::vector<OpenSource> stack;
  stack.push_back(std::move(root));
  while (!stack.empty()) {
    OpenSource& source = stack.back();
    if (source.next == source.lines.size()) {
      stack.pop_back();
      continue;
    }
    // The line is moved into the output below, so each source line is handed out once.
    std::string& line = source.lines[source.next++];
    std::optional<std::string> const target = include_target(line, source);
    if (!target) {
      // The +1 counts the removed line end. The sum covers the lines of every file, so a file
      // included several times counts each time.
      total_bytes += line.size() + 1;
      if (total_bytes > SourceReader::max_total_bytes) {
        throw fhicl::exception(error::parse_error)
            << *source.name << ":" << source.next << ":1: document exceeds "
            << SourceReader::max_total_bytes << " bytes after #include expansion";
      }
      out.push_back({std::move(line), source.name, static_cast<int>(source.next)});
      continue;
    }
    std::string const context =
        " (included from " + *source.name + ":" + std::to_string(source.next) + ")";
    // stack.size() is the current chain length with the root included; the limit is checked before
    // the file is even resolved.
    if (stack.size() >= static_cast<std::size_t>(max_include_depth)) {
      include_error(source, 1, "#include chain deeper than " + std::to_string(max_include_depth));
    }
    std::string const path = SourceReader::resolve(*target, context);
    std::string const identity = identity_of(path);
    // Only files still open on the stack form a cycle; a file included twice one after the other,
    // not nested, is simply read twice.
    for (OpenSource const& open : stack) {
      if (open.identity == identity) {
        std::string chain;
        for (OpenSource const& member : stack) {
          chain += *member.name + " -> ";
        }
        include_error(source, 1, "#include cycle: " + chain + path);
      }
    }
    OpenSource included;
    included.name = std::make_shared<std::string const>(path);
    included.identity = identity;
    included.lines = split_lines(read_whole_file(path, context));
    // The root path is added by read_file; this check keeps each path string in the list once even
    // when it is included repeatedly.
    if (files != nullptr && std::find(files->begin(), files->end(), path) == files->end())
      files->push_back(path);
    stack.push_back(std::move(included)); // invalidates `source`, not used below
  }
  return out;
}

} // namespace

// Callers pass a non-empty name: include_target and read_file both refuse empty ones, and
// name.front() needs a character.
std::string SourceReader::resolve(std::string const& name, std::string const& context) {
  bool const explicit_location =
      name.front() == '/' || name.rfind("./", 0) == 0 || name.rfind("../", 0) == 0;
  // With FHICL_FILE_PATH unset, relative names are tried as they stand, against the working
  // directory.
  char const* search_path = std::getenv("FHICL_FILE_PATH");
  if (explicit_location || search_path == nullptr) {
    if (!is_regular_file(name)) {
      throw fhicl::exception(error::cant_open_file)
          << "cannot find file '" << name << "'" << context;
    }
    return name;
  }
  std::string const directories(search_path);
  std::size_t start = 0;
  // Entries are separated by ':' and tried in order, the first regular file wins, and empty
  // entries are skipped. With FHICL_FILE_PATH="a::/b/" and name "x.fcl", "a/x.fcl" is tried, then
  // "/b/x.fcl".
  while (start <= directories.size()) {
    std::size_t end = directories.find(':', start);
    if (end == std::string::npos) {
      end = directories.size();
    }
    std::string const directory = directories.substr(start, end - start);
    if (!directory.empty()) {
      std::string const candidate =
          directory.back() == '/' ? directory + name : directory + "/" + name;
      if (is_regular_file(candidate)) {
        return candidate;
      }
    }
    start = end + 1;
  }
  throw fhicl::exception(error::cant_open_file)
      << "cannot find file '" << name << "' in FHICL_FILE_PATH=\"" << directories << "\""
      << context;
}

std::vector<SourceLine> SourceReader::read_file(std::string const& path,
                                                std::vector<std::string>* files) {
  if (path.empty()) {
    throw fhicl::exception(error::cant_open_file) << "empty document file name";
  }
  // The document path goes through the same lookup as an include, with nothing appended to the
  // messages.
  std::string const resolved = resolve(path, "");
  OpenSource root;
  root.name = std::make_shared<std::string const>(resolved);
  root.identity = identity_of(resolved);
  root.lines = split_lines(read_whole_file(resolved, ""));
  if (files != nullptr)
    files->push_back(resolved);
  return expand(std::move(root), files);
}

std::vector<SourceLine> SourceReader::read_string(std::string const& text,
                                                  std::string const& origin) {
  OpenSource root;
  root.name = std::make_shared<std::string const>(origin);
  // Relative names included from this text are looked up through FHICL_FILE_PATH or the working
  // directory, like any other name.
  root.lines = split_lines(text);
  return expand(std::move(root), nullptr);
}

} // namespace fhicl::detail

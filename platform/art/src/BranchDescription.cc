/*
 * Implements friendlyName by recursion over a type spelling. A template's arguments are split at
 * top-level commas and each is converted on its own. The results are joined, then "s" is appended
 * for std::vector, or the raw template name for any other template. The constructor derives the
 * friendly name, branch name and first product id from its arguments.
 */
#include "canvas/Persistency/Provenance/BranchDescription.h"

#include <vector>

namespace art {

namespace {

/// Splits "a,b<c,d>,e" at top-level commas.
std::vector<std::string> splitArguments(std::string const& text) {
  std::vector<std::string> parts;
  // depth counts the '<' not yet closed, so commas inside nested arguments stay in the current
  // part; the brackets themselves are kept in the text.
  int depth = 0;
  std::string current;
  for (char const c : text) {
    if (c == '<')
      ++depth;
    if (c == '>')
      --depth;
    if (c == ',' && depth == 0) {
      parts.push_back(current);
      current.clear();
      continue;
    }
    current += c;
  }
  // The last part is pushed even when empty, so an empty text gives one empty part.
  parts.push_back(current);
  return parts;
}

std::string trim(std::string const& text) {
  // Only blanks are trimmed; an all-blank text gives an empty string.
  std::size_t const first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  std::size_t const last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string withoutColonsAndBlanks(std::string const& name) {
  std::string out;
  for (char const c : name)
    if (c != ':' && c != ' ')
      out += c;
  return out;
}

} // namespace

std::string friendlyName(std::string const& typeSpelling) {
  std::string const spelling = trim(typeSpelling);
  std::size_t const open = spelling.find('<');
  if (open == std::string::npos) {
    std::string name = spelling;
    if (name == "std::string")
      return "String";
    // "std::" is dropped only as a prefix, e.g. "std::size_t" becomes "size_t".
    if (name.rfind("std::", 0) == 0)
      name = name.substr(5);
    if (name.rfind("unsigned ", 0) == 0)
      name = "u" + name.substr(9);
    return withoutColonsAndBlanks(name);
  }
  std::string const templateName = trim(spelling.substr(0, open));
  // The last '>' closes the list, so "std::vector<std::vector<float> >" passes "std::vector<float>
  // " on, which trims to "floats"; the outer vector then gives "floatss".
  std::size_t const close = spelling.rfind('>');
  std::string arguments;
  for (std::string const& argument : splitArguments(spelling.substr(open + 1, close - open - 1)))
    arguments += friendlyName(argument);
  if (templateName == "std::vector")
    return arguments + 's';
  return arguments + templateName;
}

// Members are initialised in declaration order, so friendlyClassName_ reads the member
// producedClassName_ after the move, branchName_ sees every name, and productID_ sees branchName_.
BranchDescription::BranchDescription(BranchType branchType, std::string producedClassName,
                                     std::string moduleLabel, std::string instanceName,
                                     std::string processName, std::type_index runtimeType)
    : branchType_{branchType}, producedClassName_{std::move(producedClassName)},
      friendlyClassName_{friendlyName(producedClassName_)}, moduleLabel_{std::move(moduleLabel)},
      instanceName_{std::move(instanceName)}, processName_{std::move(processName)},
      branchName_{friendlyClassName_ + '_' + moduleLabel_ + '_' + instanceName_ + '_' +
                  processName_ + '.'},
      productID_{productIDForBranchName(branchName_)}, runtimeType_{runtimeType} {}

} // namespace art

/*
 * Turns a leaf-list string into one LeafSpec per colon-separated leaf. ParseLeafList splits the
 * list and carries each leaf's type letter into the next leaf. ParseOne splits one leaf into its
 * name, its type and its bracketed dimensions. FixedLength multiplies the fixed dimensions. A
 * malformed leaf throws std::invalid_argument quoting both the whole list and the offending leaf.
 */
#include "detail/LeafListParser.h"

#include <cctype>
#include <stdexcept>

namespace root::tree::detail {

// With no dims the result is 1, a scalar; a[2][3] has dims {2,3} and gives 6.
int LeafSpec::FixedLength() const {
  int length = 1;
  for (int dim : dims)
    length *= dim;
  return length;
}

namespace {

bool IsNumber(const std::string& text) {
  if (text.empty())
    return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
  }
  return true;
}

LeafSpec ParseOne(const std::string& list, const std::string& part, char previousType) {
  auto fail = [&](const std::string& why) -> LeafSpec {
    throw std::invalid_argument("leaf list \"" + list + "\": leaf \"" + part + "\" " + why);
  };
  LeafSpec spec;
  std::string body = part;
  spec.type = previousType;
  // The type is whatever follows the last slash, so "a[3]/F" gives 'F' and body "a[3]"; without a
  // slash the previous leaf's type is kept.
  if (auto slash = part.rfind('/'); slash != std::string::npos) {
    const std::string typeText = part.substr(slash + 1);
    if (typeText.size() != 1)
      return fail("has a type that is not one letter");
    spec.type = typeText[0];
    body = part.substr(0, slash);
  }
  const auto bracket = body.find('[');
  spec.name = body.substr(0, bracket);
  spec.title = body;
  if (spec.name.empty())
    return fail("has no name");
  std::size_t at = bracket;
  bool first = true;
  // After each ']' the next character must open another bracket or end the body. Only the first
  // bracket may hold a count name, so "v[n][3]" gives countName n and dims {3}, while "v[3][n]"
  // fails. An empty "[]" is not a number, so it fails too.
  while (at != std::string::npos && at < body.size()) {
    if (body[at] != '[')
      return fail("has text after its dimensions");
    const auto close = body.find(']', at);
    if (close == std::string::npos)
      return fail("has an unclosed '['");
    const std::string inside = body.substr(at + 1, close - at - 1);
    if (IsNumber(inside)) {
      const long extent = std::stol(inside);
      if (extent <= 0 || extent > 100000000)
        return fail("has a dimension out of range");
      spec.dims.push_back(static_cast<int>(extent));
    } else if (first && !inside.empty()) {
      spec.countName = inside;
    } else {
      return fail("has a bad dimension [" + inside + "]");
    }
    first = false;
    at = close + 1;
  }
  return spec;
}

} // namespace

std::vector<LeafSpec> ParseLeafList(const std::string& leafList) {
  std::vector<LeafSpec> specs;
  char previousType = 'F';
  std::size_t start = 0;
  // The <= lets a trailing colon produce one more, empty part, so "x/I:" throws rather than ending
  // quietly; an empty list throws the same way.
  while (start <= leafList.size()) {
    const auto colon = leafList.find(':', start);
    const std::string part =
        leafList.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (part.empty()) {
      throw std::invalid_argument("leaf list \"" + leafList + "\" has an empty leaf");
    }
    specs.push_back(ParseOne(leafList, part, previousType));
    previousType = specs.back().type;
    if (colon == std::string::npos)
      break;
    start = colon + 1;
  }
  return specs;
}

} // namespace root::tree::detail

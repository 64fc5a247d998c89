/*
 * Spells a template instance. For example, base "map" with "int" and "vector<int>" gives
 * "map<int,vector<int> >"; the space keeps the closing brackets from forming ">>".
 */
#include "canvas/Utilities/TypeName.h"

namespace art::detail {

std::string templateSpelling(std::string const& base, std::vector<std::string> const& arguments) {
  std::string spelling = base + '<';
  for (std::size_t i = 0; i != arguments.size(); ++i) {
    if (i != 0)
      spelling += ',';
    spelling += arguments[i];
  }
  if (spelling.back() == '>')
    spelling += ' ';
  spelling += '>';
  return spelling;
}

} // namespace art::detail

#include "canvas/Persistency/Provenance/ModuleDescription.h"

namespace art {

char const* moduleKindName(ModuleKind kind) {
  switch (kind) {
  case ModuleKind::Analyzer:
    return "analyzer";
  case ModuleKind::Filter:
    return "filter";
  case ModuleKind::Producer:
    return "producer";
  case ModuleKind::Output:
    return "output";
  case ModuleKind::Source:
    return "source";
  }
  return "unknown";
}

} // namespace art

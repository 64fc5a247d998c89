/*
 * Stream operators for run, subrun and event identifiers. Each adds its own level to the fields of
 * the level above, so an event prints as "run: 1 subRun: 0 event: 3".
 */
#include "canvas/Persistency/Provenance/EventID.h"

#include <ostream>

namespace art {

std::ostream& operator<<(std::ostream& os, RunID const& id) {
  return os << "run: " << id.run();
}

std::ostream& operator<<(std::ostream& os, SubRunID const& id) {
  return os << "run: " << id.run() << " subRun: " << id.subRun();
}

std::ostream& operator<<(std::ostream& os, EventID const& id) {
  return os << "run: " << id.run() << " subRun: " << id.subRun() << " event: " << id.event();
}

} // namespace art

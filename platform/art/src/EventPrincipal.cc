/*
 * Holds one event's identity and products and links to the subrun principal that the event loop
 * attaches after the source reads the event. A product lookup falls back from the event to that
 * subrun, and asking for the subrun before one is attached throws a logic error.
 */
#include "art/Framework/Principal/EventPrincipal.h"
#include "canvas/Utilities/Exception.h"

namespace art {

EventPrincipal::EventPrincipal(EventID id, Timestamp time, bool isRealData,
                               ProductRegistry const& registry)
    : Principal{InEvent, registry}, id_{id}, time_{time}, isRealData_{isRealData} {}

SubRunPrincipal const& EventPrincipal::subRunPrincipal() const {
  if (subRun_ == nullptr)
    throw Exception(errors::LogicError) << "The event " << id_ << " has no subrun attached\n";
  return *subRun_;
}

EDProduct const* EventPrincipal::getIt(ProductID id) const {
  if (EDProduct const* found = Principal::getIt(id))
    return found;
  return subRun_ != nullptr ? subRun_->getIt(id) : nullptr;
}

} // namespace art

/*
 * Holds a subrun's products and, when a run is attached, turns to that run's principal for ids it
 * cannot resolve itself.
 */
#include "art/Framework/Principal/SubRunPrincipal.h"
#include "canvas/Utilities/Exception.h"

namespace art {

SubRunPrincipal::SubRunPrincipal(SubRunID id, Timestamp beginTime, ProductRegistry const& registry)
    : Principal{InSubRun, registry}, id_{id}, beginTime_{beginTime} {}

RunPrincipal const& SubRunPrincipal::runPrincipal() const {
  // Throws rather than return a null reference when no run is attached.
  if (run_ == nullptr)
    throw Exception(errors::LogicError) << "The subrun " << id_ << " has no run attached\n";
  return *run_;
}

EDProduct const* SubRunPrincipal::getIt(ProductID id) const {
  if (EDProduct const* found = Principal::getIt(id))
    return found;
  // Lookup tries the subrun first, so subrun code can follow references to run products.
  return run_ != nullptr ? run_->getIt(id) : nullptr;
}

} // namespace art

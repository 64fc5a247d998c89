/*
 * Builds a run's product holder over the run-level products of the shared registry.
 */
#include "art/Framework/Principal/RunPrincipal.h"

namespace art {

RunPrincipal::RunPrincipal(RunID id, Timestamp beginTime, ProductRegistry const& registry)
    : Principal{InRun, registry}, id_{id}, beginTime_{beginTime} {}

} // namespace art

#pragma once

#include "canvas/Persistency/Provenance/ModuleDescription.h"

namespace art {

class ProductRegistry;
class ActivityRegistry;

/// What the framework gives a source when it makes it: the source's description, the job's
/// product registry (where the source registers the products it will deliver) and the signals.
struct InputSourceDescription {
  ModuleDescription moduleDescription;
  ProductRegistry& productRegistry;
  ActivityRegistry& activityRegistry;
};

} // namespace art

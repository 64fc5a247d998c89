#pragma once
// art::RunID is declared with the other identifiers.
#include "canvas/Persistency/Provenance/EventID.h"

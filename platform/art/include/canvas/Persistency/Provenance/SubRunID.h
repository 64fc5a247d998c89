#pragma once
// art::SubRunID is declared with the other identifiers.
#include "canvas/Persistency/Provenance/EventID.h"

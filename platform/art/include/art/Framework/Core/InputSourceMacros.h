#pragma once
// DEFINE_ART_INPUT_SOURCE(Class): exports `make`, see InputSource.h.
#include "art/Framework/Core/InputSource.h"
#include "art/Framework/Core/InputSourceDescription.h"

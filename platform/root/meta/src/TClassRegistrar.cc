/*
 * Ties a description's time in the registry to this object: Add when constructed, Remove when
 * destroyed.
 */
#include "TClassRegistrar.h"

#include "TClassTable.h"

#include <utility>

TClassRegistrar::TClassRegistrar(std::unique_ptr<TClass> description)
    : fClass(TClassTable::Instance().Add(std::move(description))) {}

TClassRegistrar::~TClassRegistrar() {
  TClassTable::Instance().Remove(fClass);
}

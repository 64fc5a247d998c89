/*
 * Defines the adjustable interface's destructor and the digest helper that subclasses call from
 * GetParamsHash.
 */
#include "OscLib/IOscCalculatorAdjustable.h"

#include "TMD5.h"

#include <array>
#include <cstring>
#include <memory>

namespace osc {

IOscCalculatorAdjustable::~IOscCalculatorAdjustable() = default;

TMD5* IOscCalculatorAdjustable::GetParamsHashDefault(std::string const& kindName) const {
  auto digest = std::make_unique<TMD5>();
  digest->Update(reinterpret_cast<const UChar_t*>(kindName.data()),
                 static_cast<UInt_t>(kindName.size()));
  // The raw bits of the doubles are hashed, so 0.0 and -0.0, which compare equal, give different
  // digests.
  std::array<double, 8> const parameters{fRho, fL, fDmsq21, fDmsq32, fTh12, fTh13, fTh23, fdCP};
  std::array<UChar_t, sizeof(parameters)> bytes{};
  std::memcpy(bytes.data(), parameters.data(), sizeof(parameters));
  digest->Update(bytes.data(), static_cast<UInt_t>(bytes.size()));
  digest->Final();
  // The caller takes ownership; unique_ptr frees the object if an earlier step throws.
  return digest.release();
}

} // namespace osc

#pragma once

namespace daq2raw {

/// Common base of the drivers that turn raw DAQ input into framework events; a driver is
/// destroyed through this base.
class VeskInputDriverBase {
public:
  VeskInputDriverBase() = default;
  VeskInputDriverBase(const VeskInputDriverBase&) = delete;
  VeskInputDriverBase& operator=(const VeskInputDriverBase&) = delete;
  /// Virtual so that a derived driver is fully released through a base pointer.
  virtual ~VeskInputDriverBase();
};

} // namespace daq2raw

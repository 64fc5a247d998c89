#pragma once

#include "canvas/Utilities/TypeName.h"

class TH2F;

namespace caldp {

/// The five two-dimensional attenuation histograms of one channel. The object owns them:
/// copies are deep (detached from any directory) and the destructor deletes them.
class AttenHists {
public:
  /// All five null.
  AttenHists() = default;
  AttenHists(const AttenHists& other);
  AttenHists& operator=(const AttenHists& other);
  AttenHists(AttenHists&& other) noexcept;
  AttenHists& operator=(AttenHists&& other) noexcept;
  ~AttenHists();

  /// Adds rhs's histograms pairwise; where this one has none, it takes a copy of rhs's.
  AttenHists& operator+=(const AttenHists& rhs);

  TH2F* WPE = nullptr;
  TH2F* WPE_corr = nullptr;
  TH2F* WPE_corr_xy = nullptr;
  TH2F* WPE_corr_z = nullptr;
  TH2F* WPE_corr_xy_truth = nullptr;

protected:
  /// Adds `add` into `sum` (copying it when `sum` is null); a null `add` changes nothing.
  void Add(TH2F*& sum, TH2F* add);

private:
  void DeleteAll() noexcept;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::AttenHists);

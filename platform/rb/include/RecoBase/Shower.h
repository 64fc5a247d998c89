#pragma once

#include "RecoBase/Prong.h"
#include "TVector3.h"
#include "canvas/Utilities/TypeName.h"

template <class T> struct DictionaryAccess;

namespace rb {

/// A prong that ends: start, direction and stop point (cm).
class Shower : public Prong {
public:
  /// An empty shower at the origin.
  Shower() = default;
  /// A 3-D shower of `cells` from `start` in direction `dir`, ending at `stop`.
  Shower(art::PtrVector<CellHit> const& cells, TVector3 const& start, TVector3 const& dir,
         TVector3 const& stop, int id = 0);

  /// Stop point.
  TVector3 Stop() const { return fStop; }
  /// Moves the stop point.
  void SetStop(TVector3 const& stop) { fStop = stop; }
  /// Length of the shower: the distance from start to stop (cm).
  virtual double TotalLength() const;

private:
  friend struct ::DictionaryAccess<Shower>;
  TVector3 fStop{0, 0, 0};
};

} // namespace rb

ART_DECLARE_TYPE_NAME(rb::Shower);

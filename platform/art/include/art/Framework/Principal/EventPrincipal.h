#pragma once

#include "art/Framework/Principal/Principal.h"
#include "art/Framework/Principal/SubRunPrincipal.h"
#include "canvas/Persistency/Provenance/EventID.h"
#include "canvas/Persistency/Provenance/Timestamp.h"

namespace art {

/// The products and identity of one event; Ptrs that do not resolve here look in its subrun and
/// run.
class EventPrincipal : public Principal {
public:
  EventPrincipal(EventID id, Timestamp time, bool isRealData, ProductRegistry const& registry);

  EventID id() const noexcept { return id_; }
  Timestamp time() const noexcept { return time_; }
  bool isRealData() const noexcept { return isRealData_; }

  /// The subrun this event belongs to (set by the framework before modules see the event).
  SubRunPrincipal const& subRunPrincipal() const;
  void setSubRunPrincipal(SubRunPrincipal const* subRun) noexcept { subRun_ = subRun; }

  EDProduct const* getIt(ProductID id) const override;

private:
  EventID id_;
  Timestamp time_;
  bool isRealData_;
  SubRunPrincipal const* subRun_{nullptr};
};

} // namespace art

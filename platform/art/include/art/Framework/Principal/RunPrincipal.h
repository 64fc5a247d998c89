/*
 * Holds one run's identity and begin and end timestamps on top of the product storage of
 * Principal; Run forwards its identity and time queries here.
 */
#pragma once

#include "art/Framework/Principal/Principal.h"
#include "canvas/Persistency/Provenance/EventID.h"
#include "canvas/Persistency/Provenance/Timestamp.h"

namespace art {

/// The products and identity of one run.
class RunPrincipal : public Principal {
public:
  RunPrincipal(RunID id, Timestamp beginTime, ProductRegistry const& registry);

  RunID id() const noexcept { return id_; }
  RunNumber_t run() const noexcept { return id_.run(); }
  Timestamp beginTime() const noexcept { return beginTime_; }
  Timestamp endTime() const noexcept { return endTime_; }
  // The constructor takes no end time, so this setter is how one is supplied.
  void setEndTime(Timestamp time) noexcept { endTime_ = time; }

private:
  RunID id_;
  Timestamp beginTime_;
  Timestamp endTime_;
};

} // namespace art

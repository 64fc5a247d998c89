/*
 * Three identifiers nested run, subrun and event, each holding 32-bit unsigned numbers that
 * default to zero. The defaulted three-way comparisons compare members in declaration order, so
 * the run decides first, then the subrun, then the event. An EventID or SubRunID builds its
 * enclosing identifiers from copies of its own numbers.
 */
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>

namespace art {

using RunNumber_t = std::uint32_t;
using SubRunNumber_t = std::uint32_t;
using EventNumber_t = std::uint32_t;

/// Identity of a run.
class RunID {
public:
  RunID() = default;
  explicit constexpr RunID(RunNumber_t run) : run_{run} {}
  constexpr RunNumber_t run() const noexcept { return run_; }
  friend constexpr auto operator<=>(RunID, RunID) = default;

private:
  RunNumber_t run_{0};
};

/// Identity of a subrun: run and subrun number.
class SubRunID {
public:
  SubRunID() = default;
  constexpr SubRunID(RunNumber_t run, SubRunNumber_t subRun) : run_{run}, subRun_{subRun} {}
  constexpr RunNumber_t run() const noexcept { return run_; }
  constexpr SubRunNumber_t subRun() const noexcept { return subRun_; }
  constexpr RunID runID() const noexcept { return RunID{run_}; }
  // Orders by run, then subrun: (1,5) sorts before (2,0) even though its subrun is larger.
  friend constexpr auto operator<=>(SubRunID, SubRunID) = default;

private:
  RunNumber_t run_{0};
  SubRunNumber_t subRun_{0};
};

/// Identity of an event: run, subrun and event number.
class EventID {
public:
  EventID() = default;
  constexpr EventID(RunNumber_t run, SubRunNumber_t subRun, EventNumber_t event)
      : run_{run}, subRun_{subRun}, event_{event} {}
  constexpr RunNumber_t run() const noexcept { return run_; }
  constexpr SubRunNumber_t subRun() const noexcept { return subRun_; }
  constexpr EventNumber_t event() const noexcept { return event_; }
  constexpr SubRunID subRunID() const noexcept { return SubRunID{run_, subRun_}; }
  constexpr RunID runID() const noexcept { return RunID{run_}; }
  // (3,1,9) sorts before (3,2,0): the subrun decides before the event number is looked at.
  friend constexpr auto operator<=>(EventID, EventID) = default;

private:
  RunNumber_t run_{0};
  SubRunNumber_t subRun_{0};
  EventNumber_t event_{0};
};

/// "run: R", "run: R subRun: S", "run: R subRun: S event: E".
std::ostream& operator<<(std::ostream& os, RunID const& id);
std::ostream& operator<<(std::ostream& os, SubRunID const& id);
std::ostream& operator<<(std::ostream& os, EventID const& id);

} // namespace art

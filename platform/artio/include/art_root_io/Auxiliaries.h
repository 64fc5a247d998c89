#pragma once

#include <cstdint>

namespace art::root_io {

/// What an event file stores of each event besides its products (branch "EventAuxiliary").
struct EventAuxiliary {
  std::uint32_t run = 0;
  std::uint32_t subRun = 0;
  std::uint32_t event = 0;
  std::uint64_t time = 0;
  bool isRealData = false;
};

/// What an event file stores of each subrun (branch "SubRunAuxiliary").
struct SubRunAuxiliary {
  std::uint32_t run = 0;
  std::uint32_t subRun = 0;
  std::uint64_t beginTime = 0;
  std::uint64_t endTime = 0;
};

/// What an event file stores of each run (branch "RunAuxiliary").
struct RunAuxiliary {
  std::uint32_t run = 0;
  std::uint64_t beginTime = 0;
  std::uint64_t endTime = 0;
};

} // namespace art::root_io

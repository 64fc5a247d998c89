#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace art {

class Event;
class Run;
class SubRun;
class ModuleDescription;

/// A list of callbacks the framework invokes at one point of the job.
template <class... Args> class GlobalSignal {
public:
  using slot_type = std::function<void(Args...)>;

  /// Adds a callback (called in the order added).
  void watch(slot_type slot) { slots_.push_back(std::move(slot)); }
  /// Adds a member function of `object` as callback.
  template <class T> void watch(T* object, void (T::*method)(Args...)) {
    slots_.push_back([object, method](Args... args) { (object->*method)(args...); });
  }
  template <class T> void watch(T const* object, void (T::*method)(Args...) const) {
    slots_.push_back([object, method](Args... args) { (object->*method)(args...); });
  }
  /// Calls every callback.
  void invoke(Args... args) const {
    for (auto const& slot : slots_)
      slot(args...);
  }
  bool empty() const noexcept { return slots_.empty(); }
  void clear() noexcept { slots_.clear(); }

private:
  std::vector<slot_type> slots_;
};

/// The signals services and modules can watch, e.g.
///   registry.sPreBeginRun.watch(this, &MyService::preBeginRun);
class ActivityRegistry {
public:
  GlobalSignal<> sPostBeginJob;
  GlobalSignal<> sPreEndJob;
  GlobalSignal<> sPostEndJob;

  /// After the source opened an input file (its name).
  GlobalSignal<std::string const&> sPostOpenFile;

  GlobalSignal<Run const&> sPreBeginRun;
  GlobalSignal<Run const&> sPostBeginRun;
  GlobalSignal<Run const&> sPreEndRun;
  GlobalSignal<Run const&> sPostEndRun;
  GlobalSignal<SubRun const&> sPreBeginSubRun;
  GlobalSignal<SubRun const&> sPostBeginSubRun;
  GlobalSignal<SubRun const&> sPreEndSubRun;
  GlobalSignal<SubRun const&> sPostEndSubRun;
  GlobalSignal<Event const&> sPreProcessEvent;
  GlobalSignal<Event const&> sPostProcessEvent;

  /// Around a module's construction.
  GlobalSignal<ModuleDescription const&> sPreModuleConstruction;
  GlobalSignal<ModuleDescription const&> sPostModuleConstruction;
  /// Around every other call of a module (job, run, subrun and event calls).
  GlobalSignal<ModuleDescription const&> sPreModule;
  GlobalSignal<ModuleDescription const&> sPostModule;
};

} // namespace art

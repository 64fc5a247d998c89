#include "art/Framework/Principal/Event.h"

namespace art {

SubRun const& Event::getSubRun() const {
  if (!subRun_)
    // The view is read only (SubRun const&), so the principal is never changed through it.
    subRun_ = std::make_unique<SubRun>(const_cast<SubRunPrincipal&>(principal_.subRunPrincipal()),
                                       module_);
  return *subRun_;
}

Run const& Event::getRun() const {
  return getSubRun().getRun();
}

} // namespace art

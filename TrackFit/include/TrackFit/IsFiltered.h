#pragma once

#include "RecoBase/FilterList.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "canvas/Persistency/Common/Ptr.h"

#include <set>
#include <vector>

namespace rb {

/// Whether any rb::FilterList<T> of the event, whatever its label, instance or process, lists
/// `ptr`: same product and same key. The lists are gathered anew at every call. A list whose
/// handle failed throws that handle's exception.
template <class T> bool IsFiltered(const art::Event& evt, art::Ptr<T> ptr) {
  std::vector<art::Handle<rb::FilterList<T>>> lists;
  evt.getManyByType(lists);
  std::set<art::Ptr<T>> filtered;
  for (const auto& list : lists)
    for (const auto& listed : list->fFiltered)
      filtered.insert(listed);
  return filtered.count(ptr) != 0;
}

} // namespace rb

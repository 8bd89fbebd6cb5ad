// The components one pass of the loop may call, in the scene's order of
// components. A pass walks the list with a cursor that survives what the hooks
// it calls do to the list: components enabled during the pass are inserted at
// their place (and reached, if that place is still ahead), and the pass drops
// those it finds with nothing to do. Entries are unique by loop order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace cm {

class HookList {
 public:
  // Adds c at its place in the order, unless it is in already.
  void insert(Component& c) {
    auto at = lowerBound(c.loopOrder());
    if (at != entries_.end() && at->order == c.loopOrder()) return;
    entries_.insert(at, Entry{c.loopOrder(), &c});
  }
  void erase(std::uint64_t order) {
    auto at = lowerBound(order);
    if (at != entries_.end() && at->order == order) entries_.erase(at);
  }
  // Drops the components whose objects are gone, before they are freed.
  template <class Gone>
  void eraseIf(Gone gone) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return gone(*e.c); }),
                   entries_.end());
  }
  std::size_t size() const { return entries_.size(); }

  // Walks the list in order up to (not including) a loop order: components
  // added to the scene during the pass wait for the next one.
  class Cursor {
   public:
    Cursor(HookList& list, std::uint64_t limit) : list_(list), limit_(limit) {}
    // The next component after the last one returned, or nullptr at the end.
    Component* next() {
      auto& e = list_.entries_;
      // The list changed before the cursor's place (an insertion or an
      // erasure there shifts the entry before it): find the place again.
      if (pos_ > 0 && (pos_ > e.size() || e[pos_ - 1].order != last_))
        pos_ = static_cast<std::size_t>(list_.upperBound(last_) - e.begin());
      if (pos_ >= e.size() || e[pos_].order >= limit_) return nullptr;
      last_ = e[pos_].order;
      return e[pos_++].c;
    }
    // Takes the component last returned out of the list.
    void dropLast() { list_.erase(last_); }

   private:
    HookList& list_;
    std::uint64_t limit_;
    std::size_t pos_ = 0;
    std::uint64_t last_ = 0;
  };

 private:
  struct Entry {
    std::uint64_t order;
    Component* c;
  };
  std::vector<Entry>::iterator lowerBound(std::uint64_t order) {
    return std::lower_bound(entries_.begin(), entries_.end(), order,
                            [](const Entry& e, std::uint64_t o) { return e.order < o; });
  }
  std::vector<Entry>::iterator upperBound(std::uint64_t order) {
    return std::upper_bound(entries_.begin(), entries_.end(), order,
                            [](std::uint64_t o, const Entry& e) { return o < e.order; });
  }
  std::vector<Entry> entries_;
};

}  // namespace cm

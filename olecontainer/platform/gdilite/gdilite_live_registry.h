// gdilite: the live device contexts of one kind, so that a drawing object
// being deleted can be let go by every context that still holds it.
#pragma once

#include <cstddef>
#include <mutex>
#include <set>

namespace gdilite::detail {

template <class Dc>
class LiveRegistry {
 public:
  void enter(Dc* dc) {
    std::lock_guard guard(lock_);
    live_.insert(dc);
  }
  void leave(Dc* dc) {
    std::lock_guard guard(lock_);
    live_.erase(dc);
  }
  // Calls visit with each live context, the registry locked meanwhile.
  template <class Visit>
  void forEach(Visit visit) {
    std::lock_guard guard(lock_);
    for (Dc* dc : live_) visit(*dc);
  }
  size_t size() {
    std::lock_guard guard(lock_);
    return live_.size();
  }

 private:
  std::mutex lock_;
  std::set<Dc*> live_;
};

}  // namespace gdilite::detail

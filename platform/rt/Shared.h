#pragma once
// A single instance shared by all threads whose value is read and written
// whole (a flag, a number, a text): every access takes the lock, so a
// reader never sees half a write.
//
//   rt::Shared<rt::FString<20>> SearchModeText;     // namespace scope, one for all threads
//   SearchModeText.set("Job Name");
//   if (SearchModeText.get() == "Job Name") ...
//   SearchModeText.with([](auto& t) { t = CLIP(t) + "…"; });  // read-modify-write in one lock
#include <mutex>
#include <utility>

namespace rt {

template <typename T>
class Shared {
 public:
  Shared() = default;
  explicit Shared(T v) : v_(std::move(v)) {}
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  T get() const {
    std::lock_guard<std::mutex> lock(m_);
    return v_;
  }
  void set(T v) {
    std::lock_guard<std::mutex> lock(m_);
    v_ = std::move(v);
  }
  template <typename F>
  auto with(F&& f) {
    std::lock_guard<std::mutex> lock(m_);
    return std::forward<F>(f)(v_);
  }

 private:
  mutable std::mutex m_;
  T v_{};
};

}  // namespace rt

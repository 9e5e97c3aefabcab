// The class-wide pointer to the live instance of a screen, kept by a member of the screen.
#pragma once

#include <cstdint>

// One mechanism for every screen that others reach through getInstance(): the screen calls set()
// when it is built and clear() when it leaves the stage, and the member clears the pointer again
// when the screen is destroyed, so a screen dropped before it ever reached the stage leaves nothing
// behind. get() therefore never hands out a freed screen. Each screen also gets an id that no other
// screen of its class has had or will have in the process, so code that must know across frames
// whether it still faces the same screen compares ids, not addresses (which a new screen may reuse).
template <class Screen>
class ScreenInstance {
 public:
  // The member of owner; it does not make owner live yet.
  explicit ScreenInstance(Screen* owner) : m_pOwner(owner) {}
  // Clears the pointer when it still names the owner.
  ~ScreenInstance() { clear(); }
  ScreenInstance(const ScreenInstance&) = delete;
  ScreenInstance& operator=(const ScreenInstance&) = delete;

  // Makes the owner the live screen of its class (the last one built wins).
  void set() { s_pLive = m_pOwner; }
  // Clears the pointer when it names the owner; another live screen of the class stays.
  void clear() {
    if (s_pLive == m_pOwner) s_pLive = nullptr;
  }
  // The live screen of the class, or null.
  static Screen* get() { return s_pLive; }
  // The owner's id: 1 for the first screen of the class built in the process, then counting up.
  std::uint64_t id() const { return m_nId; }

 private:
  Screen* m_pOwner;
  static inline std::uint64_t s_nLastId = 0;
  const std::uint64_t m_nId = ++s_nLastId;
  static inline Screen* s_pLive = nullptr;
};

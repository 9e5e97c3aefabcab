// The class-wide pointer to the live instance of a screen, kept by a member of the screen.
#pragma once

// One mechanism for every screen that others reach through getInstance(): the screen calls set()
// when it is built and clear() when it leaves the stage, and the member clears the pointer again
// when the screen is destroyed, so a screen dropped before it ever reached the stage leaves nothing
// behind. get() therefore never hands out a freed screen.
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

 private:
  Screen* m_pOwner;
  static inline Screen* s_pLive = nullptr;
};

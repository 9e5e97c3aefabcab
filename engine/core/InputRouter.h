// Routes touches, keys and signals to the registered listeners on the UI thread.
#pragma once

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/KeyCode.h"
#include "engine/core/Ref.h"
#include "engine/core/SignalListener.h"
#include "engine/core/TouchListener.h"
#include "engine/core/Touch.h"

namespace eng {

// The engine's event dispatcher. Listeners are retained while registered. A listener registered while
// an event is being dispatched is first asked at the next event; one removed meanwhile is asked no
// more, and its reference is dropped when the event is over. Touches are offered by priority: fixed
// negative priorities (lower first), then scene-graph listeners topmost first (drawing order computed
// when the touch begins), then fixed positive priorities. Keys and signals go to every enabled
// listener of their kind in the same order; a scene-graph key or signal listener is asked while its
// node is on stage, visible or not.
class InputRouter {
 public:
  // The process-wide router.
  static InputRouter& shared();

  // Registers a listener for the node at scene-graph priority (asked in drawing order, topmost first).
  // A null listener or node, or a listener already registered, logs and is ignored.
  void addWithNode(InputListener* listener, Node* node);
  // Registers a listener at a fixed priority; priority 0 is not allowed and becomes 1. A null or
  // already registered listener logs and is ignored.
  void addWithPriority(InputListener* listener, int priority);
  // Unregisters (and releases) the listener; nothing happens when it is not registered.
  void remove(InputListener* listener);
  // Unregisters every listener that belongs to node (the engine calls it when a node is destroyed).
  void removeForNode(Node* node);

  // Delivers a touch phase now; began returns whether a listener claimed the touch. A touch that
  // begins again under an id still in progress cancels the old one first; moves and ends of an
  // unclaimed id are dropped.
  bool touchBegan(int id, Point2 world);
  void touchMoved(int id, Point2 world);
  void touchEnded(int id, Point2 world);
  void touchCancelled(int id);
  // Delivers a key event now.
  void keyPressed(KeyCode key);
  void keyReleased(KeyCode key);

  // Queues a named signal from any thread; it is delivered on the UI thread by deliverSignals().
  void postSignal(const std::string& name, std::any payload);
  // Delivers the queued signals in posting order (the engine calls it once a frame).
  void deliverSignals();
  // True while signals wait for deliverSignals().
  bool hasSignals();
  // Sets a function that postSignal calls, on the posting thread, after queuing (empty: none), so a
  // loop sleeping until its next deadline wakes for the signal.
  void setSignalWaker(std::function<void()> waker);
  // Delivers a signal now (UI thread only).
  void dispatchSignal(const std::string& name, const std::any& payload);

  // Removes every listener and queued signal (at shutdown and between tests).
  void clear();

 private:
  // The listeners that touches claimed on began, in the order they claimed, with the touch.
  struct Claim {
    std::vector<Ref<TouchListener>> listeners;
    Touch touch;
  };
  // The registered listeners in the order they are asked, held for the event.
  std::vector<Ref<InputListener>> ordered(bool touch);
  void register_(InputListener* listener, Node* node, int priority);
  void beginDispatch() { ++dispatching_; }
  // Ends one dispatch: after the outermost one, the listeners removed meanwhile leave the list; then
  // the event's own hold on its listeners goes.
  void endDispatch(std::vector<Ref<InputListener>>& held);
  void finishTouch(int id, bool cancelled);

  std::vector<Ref<InputListener>> listeners_;
  std::map<int, Claim> claimed_;
  unsigned nextOrder_ = 0;
  int dispatching_ = 0;
  // Removed during an event; still in listeners_ (and held there) until the event is over.
  std::vector<InputListener*> pendingRemoval_;
  std::mutex signalMutex_;
  std::deque<std::pair<std::string, std::any>> signals_;
  std::function<void()> waker_;
};

}  // namespace eng

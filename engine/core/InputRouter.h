// Routes touches, keys and signals to the registered listeners on the UI thread.
#pragma once

#include <any>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/KeyCode.h"
#include "engine/core/SignalListener.h"
#include "engine/core/TouchListener.h"
#include "engine/core/Touch.h"

namespace eng {

// The engine's event dispatcher. Listeners are retained while registered. Registering or removing
// listeners while an event is being dispatched takes effect after that event.
class InputRouter {
 public:
  // The process-wide router.
  static InputRouter& shared();

  // Registers a listener for the node at scene-graph priority (asked in drawing order, topmost first).
  void addWithNode(InputListener* listener, Node* node);
  // Registers a listener at a fixed priority; priority 0 is not allowed and becomes 1.
  void addWithPriority(InputListener* listener, int priority);
  // Unregisters (and releases) the listener; nothing happens when it is not registered.
  void remove(InputListener* listener);
  // Unregisters every listener that belongs to node (the engine calls it when a node is destroyed).
  void removeForNode(Node* node);

  // Delivers a touch phase now; began returns whether a listener claimed the touch.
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
  // Delivers a signal now (UI thread only).
  void dispatchSignal(const std::string& name, const std::any& payload);

  // Removes every listener and queued signal (at shutdown and between tests).
  void clear();

 private:
  std::vector<InputListener*> ordered(bool touch) const;

  std::vector<InputListener*> listeners_;
  std::map<int, std::pair<TouchListener*, Touch>> claimed_;
  unsigned nextOrder_ = 0;
  int dispatching_ = 0;
  std::vector<InputListener*> pendingRemoval_;
  std::mutex signalMutex_;
  std::deque<std::pair<std::string, std::any>> signals_;
};

}  // namespace eng

// Touch, key and signal dispatch.
#include "engine/core/InputRouter.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/KeyListener.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Stage.h"

namespace eng {

namespace {

// True while node is on stage and neither it nor any ancestor is hidden.
bool shownOnStage(const Node* node) {
  if (!node->onStage()) return false;
  for (const Node* n = node; n; n = n->parent())
    if (!n->visible()) return false;
  return true;
}

}  // namespace

InputRouter& InputRouter::shared() {
  static InputRouter router;
  return router;
}

void InputRouter::addWithNode(InputListener* listener, Node* node) {
  if (!listener || !node) {
    log("input listener or node missing");
    return;
  }
  register_(listener, node, 0);
}

void InputRouter::addWithPriority(InputListener* listener, int priority) {
  if (!listener) {
    log("input listener missing");
    return;
  }
  // Priority 0 becomes 1, so a fixed listener has a nonzero priority and falls clearly before or
  // after the scene-graph ones.
  register_(listener, nullptr, priority == 0 ? 1 : priority);
}

void InputRouter::register_(InputListener* listener, Node* node, int priority) {
  if (listener->registered_) {
    log("input listener registered twice");
    return;
  }
  auto pending = std::find(pendingRemoval_.begin(), pendingRemoval_.end(), listener);
  if (pending != pendingRemoval_.end()) {
    // Removed and added again within one event: it is still in the list and still held.
    pendingRemoval_.erase(pending);
  } else {
    listeners_.emplace_back(listener);
  }
  listener->registered_ = true;
  listener->node_ = node;
  listener->fixedPriority_ = priority;
  // A fresh number on each registration: a listener removed and added again goes behind its
  // equals.
  listener->order_ = nextOrder_++;
}

void InputRouter::remove(InputListener* listener) {
  if (!listener || !listener->registered_) return;
  // Cleared at once even when the erase is deferred: the dispatch loops test this flag, so a
  // listener removed by a handler is not called for the rest of the event.
  listener->registered_ = false;
  listener->node_ = nullptr;
  // While an event is being dispatched the entry stays in listeners_, and endDispatch() takes it
  // out.
  if (dispatching_ > 0) {
    pendingRemoval_.push_back(listener);
    return;
  }
  listeners_.erase(std::find(listeners_.begin(), listeners_.end(), listener));
}

void InputRouter::removeForNode(Node* node) {
  // A copy, since remove() may erase from listeners_ during the loop.
  const std::vector<Ref<InputListener>> all = listeners_;
  for (InputListener* l : all)
    if (l->registered_ && l->node_ == node) remove(l);
}

// Builds the call order for one event: negative priorities, then scene-graph listeners, then
// positive priorities. For touches, a node missing from the running stage's paint order is left
// out, so without a running stage only fixed listeners remain. For keys and signals, being on
// stage is enough.
std::vector<Ref<InputListener>> InputRouter::ordered(bool touch) {
  std::unordered_map<const Node*, std::size_t> paintIndex;
  if (touch) {
    if (Stage* stage = Engine::get().runningStage()) {
      std::vector<Node*> paint;
      stage->collectPaintOrder(paint);
      for (std::size_t i = 0; i < paint.size(); ++i) paintIndex[paint[i]] = i;
    }
  }
  std::vector<InputListener*> before, scene, after;
  for (InputListener* l : listeners_) {
    if (!l->registered_) continue;
    if (!l->node_)
      (l->fixedPriority_ < 0 ? before : after).push_back(l);
    else if (touch ? paintIndex.count(l->node_) != 0 : l->node_->onStage())
      scene.push_back(l);
  }
  auto byPriority = [](const InputListener* a, const InputListener* b) {
    // Lower priority first, then earlier registration: priorities 5, 2, 5 registered in that order
    // are called as 2, first 5, second 5.
    return a->fixedPriority_ != b->fixedPriority_ ? a->fixedPriority_ < b->fixedPriority_ : a->order_ < b->order_;
  };
  std::sort(before.begin(), before.end(), byPriority);
  std::sort(after.begin(), after.end(), byPriority);
  if (touch) {
    // Topmost first; listeners of one node in registration order.
    std::sort(scene.begin(), scene.end(), [&](const InputListener* a, const InputListener* b) {
      std::size_t pa = paintIndex[a->node_], pb = paintIndex[b->node_];
      return pa != pb ? pa > pb : a->order_ < b->order_;
    });
  } else {
    std::sort(scene.begin(), scene.end(),
              [](const InputListener* a, const InputListener* b) { return a->order_ < b->order_; });
  }
  // Holds references, so a listener stays alive through the event even if a handler drops the
  // others.
  std::vector<Ref<InputListener>> all;
  all.reserve(before.size() + scene.size() + after.size());
  for (const auto* part : {&before, &scene, &after}) {
    for (InputListener* l : *part) all.emplace_back(l);
  }
  return all;
}

void InputRouter::endDispatch(std::vector<Ref<InputListener>>& held) {
  // Dispatches nest when a handler sends another event. With a count of 2, the inner end lowers it
  // to 1 and leaves the removals; the outer end reaches 0 and applies them.
  if (--dispatching_ == 0) {
    std::vector<InputListener*> gone;
    gone.swap(pendingRemoval_);
    for (InputListener* l : gone) listeners_.erase(std::find(listeners_.begin(), listeners_.end(), l));
  }
  // Released last, so a listener kept alive only by this list is destroyed after the bookkeeping
  // is done.
  held.clear();
}

bool InputRouter::touchBegan(int id, Point2 world) {
  // An id that is still claimed gets its old touch cancelled first, so those listeners see it
  // finish before the new one starts.
  if (claimed_.count(id)) finishTouch(id, true);
  Claim claim;
  claim.touch = Touch{id, world, world, world};
  std::vector<Ref<InputListener>> list = ordered(true);
  beginDispatch();
  for (InputListener* l : list) {
    auto* tl = dynamic_cast<TouchListener*>(l);
    if (!tl || !tl->registered_ || !tl->enabled_ || !tl->onBegan) continue;
    // An earlier handler may have hidden or removed this listener's node.
    if (tl->node_ && !shownOnStage(tl->node_)) continue;
    // Called through a copy, because the handler may replace or clear onBegan while it runs.
    std::function<bool(const Touch&)> began = tl->onBegan;
    if (!began(claim.touch)) continue;
    claim.listeners.emplace_back(tl);
    // Swallowing counts only once the touch is claimed. If A claims without swallowing and B
    // claims with it, the claim holds A and B, and C behind them is not asked.
    if (tl->swallow) break;
  }
  endDispatch(list);
  // An unclaimed touch is not stored, so its later moves and its end find no entry and are
  // ignored.
  if (claim.listeners.empty()) return false;
  claimed_[id] = std::move(claim);
  return true;
}

void InputRouter::touchMoved(int id, Point2 world) {
  auto it = claimed_.find(id);
  if (it == claimed_.end()) return;
  Touch& touch = it->second.touch;
  touch.previousLocation = touch.location;
  touch.location = world;
  // The touch and the listeners are copied, because a handler may finish this touch and so erase
  // the map entry they come from.
  Touch copy = touch;
  std::vector<Ref<InputListener>> held(it->second.listeners.begin(), it->second.listeners.end());
  beginDispatch();
  for (InputListener* l : held) {
    auto* tl = static_cast<TouchListener*>(l);
    // Unlike touchBegan(), this does not test enabled_: a listener that claimed the touch keeps
    // following it until it is removed.
    if (!tl->registered_ || !tl->onMoved) continue;
    std::function<void(const Touch&)> moved = tl->onMoved;
    moved(copy);
  }
  endDispatch(held);
}

void InputRouter::touchEnded(int id, Point2 world) {
  auto it = claimed_.find(id);
  if (it == claimed_.end()) return;
  Touch& touch = it->second.touch;
  // Updated before finishing, so onEnded sees the release point: last at (10, 10) and lifted at
  // (12, 10) gives those two as previous and current location. A cancel keeps the last known
  // location.
  touch.previousLocation = touch.location;
  touch.location = world;
  finishTouch(id, false);
}

void InputRouter::touchCancelled(int id) { finishTouch(id, true); }

void InputRouter::finishTouch(int id, bool cancelled) {
  auto it = claimed_.find(id);
  if (it == claimed_.end()) return;
  // Out of the map first: a handler may begin a new touch under the same id.
  Claim claim = std::move(it->second);
  claimed_.erase(it);
  std::vector<Ref<InputListener>> held(claim.listeners.begin(), claim.listeners.end());
  beginDispatch();
  for (InputListener* l : held) {
    auto* tl = static_cast<TouchListener*>(l);
    if (!tl->registered_) continue;
    std::function<void(const Touch&)> fn = cancelled ? tl->onCancelled : tl->onEnded;
    if (fn) fn(claim.touch);
  }
  endDispatch(held);
}

void InputRouter::keyPressed(KeyCode key) {
  // The list is fixed before the first handler runs, so a listener added by a handler waits for
  // the next event.
  std::vector<Ref<InputListener>> list = ordered(false);
  beginDispatch();
  for (InputListener* l : list) {
    auto* kl = dynamic_cast<KeyListener*>(l);
    if (!kl || !kl->registered_ || !kl->enabled_ || !kl->onPressed) continue;
    std::function<void(KeyCode)> fn = kl->onPressed;
    fn(key);
  }
  endDispatch(list);
}

void InputRouter::keyReleased(KeyCode key) {
  std::vector<Ref<InputListener>> list = ordered(false);
  beginDispatch();
  for (InputListener* l : list) {
    auto* kl = dynamic_cast<KeyListener*>(l);
    if (!kl || !kl->registered_ || !kl->enabled_ || !kl->onReleased) continue;
    std::function<void(KeyCode)> fn = kl->onReleased;
    fn(key);
  }
  endDispatch(list);
}

// Queues the signal for deliverSignals() and calls no listener itself. The queue and the waker are
// guarded by signalMutex_, so a post may come from another thread.
void InputRouter::postSignal(const std::string& name, std::any payload) {
  std::function<void()> waker;
  {
    std::lock_guard<std::mutex> lock(signalMutex_);
    signals_.emplace_back(name, std::move(payload));
    waker = waker_;
  }
  // Called after the lock is released, so the waker may call hasSignals() or post without
  // deadlocking.
  if (waker) waker();
}

bool InputRouter::hasSignals() {
  std::lock_guard<std::mutex> lock(signalMutex_);
  return !signals_.empty();
}

void InputRouter::setSignalWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> lock(signalMutex_);
  waker_ = std::move(waker);
}

void InputRouter::deliverSignals() {
  std::deque<std::pair<std::string, std::any>> queued;
  {
    std::lock_guard<std::mutex> lock(signalMutex_);
    queued.swap(signals_);
  }
  // Signals posted by the handlers wait for the next frame.
  for (auto& [name, payload] : queued) dispatchSignal(name, payload);
}

void InputRouter::dispatchSignal(const std::string& name, const std::any& payload) {
  // Ordered anew for each signal, so a listener added while one signal is handled can hear the
  // next of the same batch.
  std::vector<Ref<InputListener>> list = ordered(false);
  beginDispatch();
  for (InputListener* l : list) {
    auto* sl = dynamic_cast<SignalListener*>(l);
    if (!sl || !sl->registered_ || !sl->enabled_ || sl->name() != name) continue;
    sl->deliver(payload);
  }
  endDispatch(list);
}

void InputRouter::clear() {
  std::vector<Ref<InputListener>> all;
  // Swapped out first, so listeners_ is already empty when the references are dropped below.
  all.swap(listeners_);
  pendingRemoval_.clear();
  for (InputListener* l : all) {
    // Marks the listeners as unregistered, so a later remove() returns at once and they can be
    // registered again.
    l->registered_ = false;
    l->node_ = nullptr;
  }
  std::map<int, Claim> claims;
  claims.swap(claimed_);
  // The claims' references go first, then the list's.
  claims.clear();
  all.clear();
  std::lock_guard<std::mutex> lock(signalMutex_);
  signals_.clear();
}

}  // namespace eng

// Unpacks the asset updater's signals into update events for the game's handler.
#include <any>

#include "engine/core/Log.h"
#include "engine/update/AssetUpdater.h"

namespace eng {

SignalListener* UpdateEventListener::create(AssetUpdater* updater,
                                            std::function<void(const UpdateEvent&)> fn) {
  std::string name;
  if (updater) {
    name = updater->signalName();
  } else {
    log("UpdateEventListener: no updater; the listener will hear nothing");
  }
  return SignalListener::create(name, [fn = std::move(fn)](const std::any& payload) {
    if (const auto* event = std::any_cast<UpdateEvent>(&payload); event && fn) fn(*event);
  });
}

}  // namespace eng

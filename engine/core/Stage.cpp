// The root node that the engine runs.
#include "engine/core/Stage.h"

#include "engine/core/Engine.h"

namespace eng {

Stage* Stage::create() { return makeAutoreleased<Stage>(); }

bool Stage::init() {
  if (!Node::init()) return false;
  setContentSize(Engine::get().visibleSize());
  return true;
}

void Stage::setRunning(bool running) { setStage(running); }

}  // namespace eng

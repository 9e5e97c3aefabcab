// The application object that the platform calls at the fixed points of the app's life.
#pragma once

#include "engine/core/View.h"

namespace eng {

// The platform creates one App and calls these in order: surface attributes before any view,
// launched once, then background and foreground any number of times.
class App {
 public:
  virtual ~App() = default;
  // Fills in the attributes every view is to be made with.
  virtual void initSurfaceAttributes() {}
  // Builds the first stage; returns whether launching succeeded.
  virtual bool launched() = 0;
  // The app went to the background.
  virtual void enteredBackground() {}
  // The app came back to the foreground.
  virtual void enteredForeground() {}
  // The run is about to end (the window closed, the game quit, the process was told to stop);
  // called at most once, before the stage is taken down.
  virtual void willTerminate() {}
};

}  // namespace eng

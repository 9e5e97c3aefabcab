// The tests load the update's libraries from the module this build made, as the program in the
// build folder does.
#include "engine/update/UpdateModule.h"

namespace {

// Sets the module's place before any other static object of the tests is made: test tables hash
// their contents as they are built, before main().
struct BuiltUpdateModule {
  BuiltUpdateModule() { eng::UpdateModule::setPath(SUDOKU_UPDATE_MODULE_BUILT); }
};
__attribute__((init_priority(101))) const BuiltUpdateModule kBuiltUpdateModule;

}  // namespace

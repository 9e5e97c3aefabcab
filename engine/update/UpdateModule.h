// Finds and loads the module holding the update's libraries, once, when an update first needs it.
#pragma once

#include <string>

namespace eng {

class UpdateLibraries;

// The loaded update module. The program says where the module lies, else it is looked for beside
// the program or library that holds the updater (as a device's app keeps its libraries together);
// the updater loads it on its first transfer, hash or archive, never before, and keeps it loaded
// until the process ends.
class UpdateModule {
 public:
  // The module file the loads from now on open (an absolute path); "" for none, so that every
  // update fails as without a network. A module already loaded from another path stays mapped.
  static void setPath(const std::string& path);
  // The module file beside the program or shared library that holds the updater: the place used
  // while setPath() has not been called; "" when the system cannot tell where that object lies.
  static std::string besideUpdater();
  // The update's libraries, loading the module on the first call for its path. Null, with the
  // reason in error (may be null), when no path was set, the file is missing or no loadable shared
  // object, it lacks the entry point, or it was built for another interface version; the reason
  // is logged once a path, and later calls fail at once with the same reason.
  static const UpdateLibraries* libraries(std::string* error);
};

}  // namespace eng

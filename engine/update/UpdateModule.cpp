// dlopen of the update module, remembered per path. The module is never unloaded: libcrypto and
// libssl pin themselves in the process anyway (they are linked "nodelete"), and libcurl's threaded
// name lookup can outlive its handle (a lookup still waiting when a transfer times out finishes on
// its own thread), so unloading could take code from under a running thread.
#include "engine/update/UpdateModule.h"

#include <dlfcn.h>

#include <mutex>

#include "engine/core/Log.h"
#include "engine/update/UpdateLibraries.h"

namespace eng {

namespace {

struct ModuleState {
  std::mutex mutex;
  std::string path;
  bool tried = false;  // a load from path has been tried
  const UpdateLibraries* libraries = nullptr;
  std::string failure;  // why that load failed
};

ModuleState& state() {
  static ModuleState* s = new ModuleState;  // left for the exit: worker threads may still ask
  return *s;
}

// Loads the module at path: the libraries, or null with the reason in failure.
const UpdateLibraries* load(const std::string& path, std::string* failure) {
  if (path.empty()) {
    *failure = "no place was given for the update's libraries";
    return nullptr;
  }
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* why = dlerror();
    *failure = "cannot load the update's libraries: " + std::string(why ? why : path);
    return nullptr;
  }
  auto entry = reinterpret_cast<UpdateLibraries::Entry>(dlsym(handle, UpdateLibraries::kEntryPoint));
  if (!entry) {
    *failure = "the update's libraries in " + path + " lack " + UpdateLibraries::kEntryPoint;
    return nullptr;
  }
  const UpdateLibraries* libraries = entry(UpdateLibraries::kInterfaceVersion);
  if (!libraries) *failure = "the update's libraries in " + path + " belong to another version of the program";
  return libraries;
}

}  // namespace

void UpdateModule::setPath(const std::string& path) {
  ModuleState& s = state();
  std::lock_guard lock(s.mutex);
  if (path == s.path) return;
  s.path = path;
  s.tried = false;
  s.libraries = nullptr;
  s.failure.clear();
}

const UpdateLibraries* UpdateModule::libraries(std::string* error) {
  ModuleState& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.tried) {
    s.tried = true;
    s.libraries = load(s.path, &s.failure);
    if (!s.libraries) log("AssetUpdater: %s", s.failure.c_str());
  }
  if (!s.libraries && error) *error = s.failure;
  return s.libraries;
}

}  // namespace eng

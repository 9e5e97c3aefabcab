// dlopen of the update module, remembered per path. The module is never unloaded: libcrypto and
// libssl pin themselves in the process anyway (they are linked "nodelete"), and libcurl's threaded
// name lookup can outlive its handle (a lookup still waiting when a transfer times out finishes on
// its own thread), so unloading could take code from under a running thread.
#include "engine/update/UpdateModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

#include "engine/core/Log.h"
#include "engine/update/UpdateLibraries.h"

namespace eng {

namespace {

struct ModuleState {
  std::mutex mutex;
  std::string path;
  bool pathSet = false;  // setPath() was called; until then the module beside the updater is used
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

std::string UpdateModule::besideUpdater() {
  Dl_info info{};
  // Any function of this library names the object it was linked into.
  if (!dladdr(reinterpret_cast<void*>(&UpdateModule::besideUpdater), &info) || !info.dli_fname) return "";
  std::string object = info.dli_fname;
  if (object.empty() || object[0] != '/') {
    // The program itself is named as it was started, perhaps relative to a folder since left.
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    object.assign(exe, static_cast<std::size_t>(n));
  }
  const std::size_t slash = object.rfind('/');
  if (slash == std::string::npos) return "";
  return object.substr(0, slash + 1) + SUDOKU_UPDATE_MODULE_FILE;
}

void UpdateModule::setPath(const std::string& path) {
  ModuleState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.pathSet && path == s.path) return;
  s.pathSet = true;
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
    if (!s.pathSet) s.path = besideUpdater();
    s.libraries = load(s.path, &s.failure);
    if (!s.libraries) log("AssetUpdater: %s", s.failure.c_str());
  }
  if (!s.libraries && error) *error = s.failure;
  return s.libraries;
}

}  // namespace eng

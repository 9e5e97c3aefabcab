/* An update module of another version of the program: its entry point refuses this one's interface. */
const void* engUpdateLibraries(int interfaceVersion) {
  (void)interfaceVersion;
  return 0;
}

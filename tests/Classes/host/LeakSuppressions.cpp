// The test binary's default LeakSanitizer suppressions: allocations that libraries keep for the life
// of the process on purpose. There can be only one such function in the binary; add lines here.
//
// - libjvm.so: the JNI tests start one Java VM and never destroy it (a VM cannot be made again in the
//   same process), and the VM keeps its bookkeeping where LeakSanitizer cannot see pointers to it.
// - libfontconfig.so: fontconfig parses its configuration once and keeps it until the process ends.
// - libdbus-1.so: the window tests open SDL's video, which connects to D-Bus; libdbus keeps its
//   connection's buffers for the life of the process.
// Stacks that only pass through the game's and the engine's code are still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libfontconfig.so\nleak:libdbus-1.so\n"; }

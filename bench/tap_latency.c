/* Times what a player waits for: from an XTest click or key press on a window to the first pixel of
 * the window that changes, as the X server sees it (damage events, each area read back and compared
 * with the picture before the event).
 * Usage: tap_latency WINDOW_ID [REPEATS] < ACTIONS
 *        tap_latency --start COMMAND [ARGS...]
 * The second form starts the command and prints when its window mapped and when it first showed
 * more than one colour (milliseconds from the start), and how many one-colour pictures it showed
 * on the way; the command keeps running (its pid is printed first).
 * ACTIONS: one per line, "LABEL click X Y" (window pixels) or "LABEL key KEYSYM" (ctrl+KEYSYM holds
 * Control). Each line is played REPEATS times (default 1) in order, the screen left to rest between
 * two events; prints "LABEL MILLISECONDS" per event, or "LABEL none" when nothing changed in 2 s. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static Display* dpy;
static Window win;
static int damage_event;
static XImage* before;

/* Waits up to ms for an X event; 0 when none came. */
static int next_event(XEvent* ev, double ms) {
  if (XPending(dpy)) {
    XNextEvent(dpy, ev);
    return 1;
  }
  struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
  if (poll(&p, 1, ms < 0 ? 0 : (int)ms) <= 0) return 0;
  if (!XPending(dpy)) return 0;
  XNextEvent(dpy, ev);
  return 1;
}

/* True when a pixel of the area differs from the picture taken before the event. */
static int area_changed(int x, int y, int w, int h) {
  XWindowAttributes a;
  XGetWindowAttributes(dpy, win, &a);
  if (x < 0) w += x, x = 0;
  if (y < 0) h += y, y = 0;
  if (x + w > before->width) w = before->width - x;
  if (y + h > before->height) h = before->height - y;
  if (w <= 0 || h <= 0) return 0;
  XImage* now = XGetImage(dpy, win, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  if (!now) return 0;
  int changed = 0;
  for (int j = 0; j < h && !changed; ++j)
    for (int i = 0; i < w; ++i)
      if ((XGetPixel(now, i, j) & 0xffffff) != (XGetPixel(before, x + i, y + j) & 0xffffff)) {
        changed = 1;
        break;
      }
  XDestroyImage(now);
  return changed;
}

/* Lets the window rest: no damage for quiet_ms, then takes the picture the next event starts from. */
static void settle(double quiet_ms) {
  XEvent ev;
  double last = now_ms();
  while (now_ms() - last < quiet_ms) {
    if (next_event(&ev, quiet_ms - (now_ms() - last)) && ev.type == damage_event + XDamageNotify) last = now_ms();
  }
  XWindowAttributes a;
  XGetWindowAttributes(dpy, win, &a);
  if (before) XDestroyImage(before);
  before = XGetImage(dpy, win, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
}

static void send(const char* what, int x, int y, const char* keysym) {
  if (strcmp(what, "click") == 0) {
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  } else {
    int ctrl = strncmp(keysym, "ctrl+", 5) == 0;
    KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(ctrl ? keysym + 5 : keysym));
    KeyCode control = XKeysymToKeycode(dpy, XK_Control_L);
    if (ctrl) XTestFakeKeyEvent(dpy, control, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (ctrl) XTestFakeKeyEvent(dpy, control, False, CurrentTime);
  }
  (void)x;
  (void)y;
  XFlush(dpy);
}

/* True when every pixel of the window has one colour (or it cannot be read). */
static int flat(Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return 1;
  XImage* img = XGetImage(dpy, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
  if (!img) return 1;
  unsigned long first = XGetPixel(img, 0, 0) & 0xffffff;
  int one = 1;
  for (int y = 0; y < a.height && one; y += 2)
    for (int x = 0; x < a.width; x += 2)
      if ((XGetPixel(img, x, y) & 0xffffff) != first) {
        one = 0;
        break;
      }
  XDestroyImage(img);
  return one;
}

static int start_mode(char** command) {
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);
  double t0 = now_ms();
  pid_t child = fork();
  if (child == 0) {
    /* The command's own output must not hold the reader of ours open. */
    FILE* null = freopen("/dev/null", "w", stdout);
    (void)null;
    execvp(command[0], command);
    _exit(127);
  }
  printf("pid %d\n", (int)child);
  fflush(stdout);
  XEvent ev;
  Window w = 0;
  double mapped = -1, complete = -1;
  int flats = 0;
  while (complete < 0 && now_ms() - t0 < 10000) {
    if (!next_event(&ev, 100)) continue;
    /* What the window shows is timed when the server reports it, as taps are: reading it back
     * for the check is the probe's own time. */
    double at = now_ms() - t0;
    if (!w && ev.type == MapNotify) {
      w = ev.xmap.window;
      mapped = at;
      XDamageCreate(dpy, w, XDamageReportNonEmpty);
      XSync(dpy, False);
    } else if (w && ev.type == damage_event + XDamageNotify) {
      XDamageSubtract(dpy, ((XDamageNotifyEvent*)&ev)->damage, None, None);
    } else {
      continue;
    }
    if (flat(w))
      ++flats;
    else
      complete = at;
  }
  printf("mapped %.1f\ncomplete %.1f\nflat %d\n", mapped, complete, flats);
  return complete < 0;
}

int main(int argc, char** argv) {
  if (argc > 2 && strcmp(argv[1], "--start") == 0) {
    dpy = XOpenDisplay(NULL);
    int error_base;
    if (!dpy || !XDamageQueryExtension(dpy, &damage_event, &error_base)) {
      fprintf(stderr, "tap_latency: no display with DAMAGE\n");
      return 1;
    }
    return start_mode(argv + 2);
  }
  if (argc < 2) {
    fprintf(stderr, "usage: tap_latency WINDOW_ID [REPEATS] < ACTIONS\n");
    return 2;
  }
  int repeats = argc > 2 ? atoi(argv[2]) : 1;
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "tap_latency: no display\n");
    return 1;
  }
  int error_base, ignore;
  if (!XDamageQueryExtension(dpy, &damage_event, &error_base) || !XTestQueryExtension(dpy, &ignore, &ignore, &ignore, &ignore)) {
    fprintf(stderr, "tap_latency: the X server lacks DAMAGE or XTEST\n");
    return 1;
  }
  win = (Window)strtoul(argv[1], NULL, 0);
  XDamageCreate(dpy, win, XDamageReportRawRectangles);
  XSetInputFocus(dpy, win, RevertToParent, CurrentTime);
  char line[256];
  while (fgets(line, sizeof line, stdin)) {
    char label[64], what[16], arg1[64] = "";
    int x = 0, y = 0;
    if (sscanf(line, "%63s %15s %63s %d", label, what, arg1, &y) < 3) continue;
    if (strcmp(what, "click") == 0) x = atoi(arg1);
    for (int r = 0; r < repeats; ++r) {
      if (strcmp(what, "click") == 0) {
        int wx, wy;
        Window child;
        XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), x, y, &wx, &wy, &child);
        XTestFakeMotionEvent(dpy, -1, wx, wy, CurrentTime);
        XFlush(dpy);
      }
      settle(250);
      double t0 = now_ms();
      send(what, x, y, arg1);
      double found = -1;
      XEvent ev;
      while (found < 0 && now_ms() - t0 < 2000) {
        if (!next_event(&ev, 2000 - (now_ms() - t0))) continue;
        if (ev.type != damage_event + XDamageNotify) continue;
        double at = now_ms();
        XDamageNotifyEvent* d = (XDamageNotifyEvent*)&ev;
        if (area_changed(d->area.x, d->area.y, d->area.width, d->area.height)) found = at - t0;
      }
      if (found < 0)
        printf("%s none\n", label);
      else
        printf("%s %.2f\n", label, found);
      fflush(stdout);
    }
  }
  XCloseDisplay(dpy);
  return 0;
}

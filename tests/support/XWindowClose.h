// Closing a window on an X server the way a window manager closes it.
#pragma once

#include <string>

// Sends the window on display (":N") a WM_DELETE_WINDOW message; false when the display cannot
// be opened or the message not sent.
bool closeXWindow(const std::string& display, unsigned long window);

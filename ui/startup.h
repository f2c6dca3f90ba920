#pragma once

namespace aplMain {

// Starts the program: settings, the main window, the first load. Returns the
// process exit code.
int Main();

} // namespace aplMain

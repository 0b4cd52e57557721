#pragma once

// Loads the bundled font and icon into the application and names its desktop entry. Call once
// after QApplication exists.
void loadFaceResources();

// The whole display program against the radio on `device` (port 1): builds the window, runs
// Load, shows it and returns the event loop's exit code once the window has closed.
int runDisplay(int argc, char* argv[], const char* device);

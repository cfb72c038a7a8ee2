// The whole program: the application object, the main window and the message loop. The
// entry in main.cpp is this alone, so that a benchmark can start the program as it runs.
#pragma once

// Returns the process's exit status: 0 once the window is closed, 1 without a display.
int RunProgram(int argc, char** argv);

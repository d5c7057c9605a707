#pragma once

namespace velto::cli {

// True when the arguments name a subcommand: the program then runs without
// a window and without a display.
bool isSubcommand(int argc, char** argv);

// Runs the subcommand: 0 on success, 2 on bad usage (one line on standard
// error), 1 when a picture could not be made (the message names the file).
int runCommandLine(int argc, char** argv);

}  // namespace velto::cli

/*
 * Accepts every command line unread; the help text ends its own line.
 */
#include "core/options.h"

bool ParseOptions(int, char**, Options&, std::string&) { return true; }
std::string OptionsHelp() { return "usage: zorv [options]\n"; }

#pragma once

#include "session/ConfigPolicy.h"

// batlink-cli with its arguments, under `policy`; the exit status. Output that
// could not be written turns success into failure.
int RunCommandLine(int argc, char** argv, const TConfigPolicy& policy);

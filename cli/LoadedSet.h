#pragma once

#include <string>

#include "files/FileCommands.h"
#include "session/PortableSetFile.h"

class TTerminalSession;

// Says on stderr what loading the set of `path` for writing noted and refused,
// a line each.
void SayLoadedSet(const TSetForWriting& loaded, const std::string& path);

// The set a write sends: File > Open of a parameter file, or a portable set
// (.json) built on the template and shown as Open shows a set.
TFileCommands::TOpenResult OpenSetToWrite(TTerminalSession& terminal, const std::string& file);

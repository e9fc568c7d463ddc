#pragma once

#include <string>

#include "session/PortableSetFile.h"

// Says on stderr what loading the set of `path` for writing noted and refused,
// a line each.
void SayLoadedSet(const TSetForWriting& loaded, const std::string& path);

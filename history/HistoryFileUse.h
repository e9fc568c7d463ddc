#pragma once

#include <string>

// Whether the SQLite history file at `path` was not closed cleanly: its
// write-ahead log is there, and no other program has the file open (a program
// that has it open keeps its log there, cleanly). Only such a file needs its
// pages checked before use.
bool WasLeftOpen(const std::string& path);

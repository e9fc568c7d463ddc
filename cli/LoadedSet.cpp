/*
 * Prints a loaded set's notes and refusals, and chooses how a write's file is opened. Portable
 * sets are built on the shared template and opened as a set, and any other file goes through the
 * ordinary open.
 */
#include "cli/LoadedSet.h"

#include <iostream>

#include "cli/TerminalSession.h"

void SayLoadedSet(const TSetForWriting& loaded, const std::string& path) {
  for (const auto& note : loaded.notes)
    std::cerr << "batlink-cli: " << path << ": " << note << '\n';
  for (const auto& refused : loaded.refused)
    std::cerr << "batlink-cli: " << path << ": " << refused << '\n';
}

TFileCommands::TOpenResult OpenSetToWrite(TTerminalSession& terminal, const std::string& file) {
  if (!IsPortableSetPath(file)) return terminal.Open(file);
  TSession& session = terminal.session;
  const TSetForWriting loaded =
      LoadSetForWriting(file, session.SharedFilePath("New.T61"), kCliNumberFormat);
  SayLoadedSet(loaded, file);
  // The notes and refusals are printed before this check, so a failed load still explains itself,
  // and an empty result is returned.
  if (!loaded.set) return {};
  return session.Files().OpenSet(*loaded.set, file);
}

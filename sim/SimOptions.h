/*
 * Declares the simulator's command line: the usage text, the options a successful parse yields,
 * and the parser that fills them.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sim/VirtualCharger.h"

// main prints this after an option problem and a blank line, and on its own for --help.
inline constexpr char kSimUsage[] =
    "usage: batlink-sim --link PATH [--page FILE] [--save FILE] [--address N]\n"
    "                   [--version-code C] [--revision MAJ.MIN] [--pace] [--refuse-fast]\n"
    "                   [--drop P] [--corrupt P] [--flip P] [--seed S]\n"
    "       batlink-sim --help | --version\n"
    "\n"
    "A virtual charger on a pseudo-terminal: PATH becomes a link to the terminal\n"
    "device, which a PC program opens as its serial port. Prints \"ready PATH\" once\n"
    "it listens and serves until SIGINT, SIGTERM or SIGHUP; then it removes PATH.\n"
    "\n"
    "  --link PATH         the link to create (an existing PATH must be a link)\n"
    "  --page FILE         the charger's page: a parameter file (.T61) or a raw\n"
    "                      256-byte page (default: Sample.T61 beside the program,\n"
    "                      else in the installed system's data folder)\n"
    "  --save FILE         keep the raw 256-byte page in FILE after every write and\n"
    "                      at exit\n"
    "  --address N         the charger address, 0..255 (default 1)\n"
    "  --version-code C    the firmware version code, 0..255 (default 5)\n"
    "  --revision MAJ.MIN  the firmware revision, each 0..255 (default 1.5)\n"
    "  --pace              send at the real line rate (2400 baud, 4800 when fast)\n"
    "  --refuse-fast       refuse the fast rate\n"
    "  --drop P            chance 0..1 that an answer byte is lost\n"
    "  --corrupt P         chance 0..1 that an answer byte arrives damaged\n"
    "  --flip P            chance 0..1 that one bit of an answer byte arrives inverted\n"
    "  --seed S            seed of the faults, 0..4294967295 (default 1)\n";

struct TSimOptions {
  // Required: the parse fails while this stays empty. Any existing file at this path must itself
  // be a symbolic link.
  std::string linkPath;
  // Empty means Sample.T61 beside the program, or else in the shared data folder.
  std::optional<std::string> pagePath;
  // When set, the raw page is written here after each page write whose answer has gone out, and
  // once more at exit.
  std::optional<std::string> savePath;
  // --address, --version-code, --revision and --refuse-fast write into this.
  TChargerSetup setup;
  bool pace = false;
  // Each chance lies within 0..1, checked by the parser, and is drawn for every answer byte.
  double dropProbability = 0;
  double corruptProbability = 0;
  double flipProbability = 0;
  // The same seed with the same chances repeats the same faults byte for byte.
  std::uint32_t seed = 1;
  // These two are set only as the last word the parser reads, so at most one of them is true.
  bool help = false;
  bool version = false;
};

// The options, or the text of what is wrong with them.
std::variant<TSimOptions, std::string> ParseSimOptions(const std::vector<std::string>& args);

// batlink-cli under the policy of a folder named by its first argument, in
// place of the system's: for tests only, never installed.
#include <unistd.h>

#include <vector>

#include "cli/CommandLine.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::vector<char*> args = {argv[0]};
  args.insert(args.end(), argv + 2, argv + argc);
  return RunCommandLine(static_cast<int>(args.size()), args.data(),
                        TConfigPolicy::Load(argv[1], ::geteuid()));
}

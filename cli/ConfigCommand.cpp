/*
 * Carries out the three config subcommands that RunConfig picks by the first argument. make builds
 * a configuration file from options and can sign it with a key read from a file. show prints a
 * file's values, then says whether this computer's policy accepts the file. keygen writes a new
 * key pair as NAME.key and NAME.pub. Each subcommand removes its options from context.args with
 * TakeOption, so whatever is left can then be checked for stray words. Usage mistakes go through
 * UsageError, and other failures go through Failed.
 */
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <variant>

#include "base/AtomicFile.h"
#include "cli/CliContext.h"
#include "cli/PinInput.h"
#include "cli/TerminalText.h"
#include "session/Access.h"
#include "session/Configuration.h"

namespace {

// Upper bound on the bytes ReadSmallFile may read from a --sign key file.
constexpr std::size_t kMaxKeyFileBytes = 4096;

// Joins the name of each table bit set in rights, in table order, with "; ". For example, rights
// holding kRightSave and kRightClear gives "save; clear". Bits not in the table are ignored, and
// with none of the table's bits set the text is "none".
std::string RightsText(int rights) {
  const std::pair<int, const char*> bits[] = {{kRightSave, "save"},
                                              {kRightRead, "read"},
                                              {kRightClear, "clear"},
                                              {kRightWrite, "clear, write with PIN"},
                                              {kRightEdit, "edit with PIN"}};
  std::string text;
  for (const auto& [bit, name] : bits)
    if (rights & bit) text += (text.empty() ? "" : "; ") + std::string(name);
  return text.empty() ? "none" : text;
}

// The return after the switch covers a value outside the three handled kinds, which is then
// reported as damaged.
std::string PinText(const std::string& stored) {
  switch (StoredPinKind(stored)) {
    case TStoredPin::none: return "none";
    case TStoredPin::hash: return "set (stored as a hash)";
    case TStoredPin::damaged: return "damaged";
  }
  return "damaged";
}

// Only the valid state dereferences signature.key; the other states never touch it.
std::string SignatureText(const TSignature& signature) {
  switch (signature.state) {
    case TSignature::State::none: return "none";
    case TSignature::State::damaged: return "damaged";
    case TSignature::State::valid: return "by key " + KeyFingerprint(*signature.key);
  }
  return "damaged";
}

// Prefixes the program name, writes the reason to stderr and gives the failure exit status, so
// callers can return it directly.
int Failed(const std::string& why) {
  std::cerr << "batlink-cli: " << why << '\n';
  return kExitFailed;
}

// The signing key of `path`, or why it cannot be used.
std::variant<TSigningKey, std::string> ReadSigningKeyFile(const std::string& path) {
  namespace fs = std::filesystem;
  // The error_code overload keeps status from throwing. When the call fails it yields a status
  // that exists() reports as absent, so that case falls under "is not there".
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return path + " is not there: no configuration was made";
  if (!fs::is_regular_file(status))
    return path + " cannot be read as a file: no configuration was made";
#ifndef _WIN32
  // As ssh does: a secret others may read is no secret any more. (Windows shows
  // no such bits; its folders' access lists decide there.)
  if ((status.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
    return path +
           " may be read or changed by others than its owner (chmod 600 it): no "
           "configuration was made";
#endif
  // A null result covers a file that cannot be read within kMaxKeyFileBytes.
  const auto bytes = ReadSmallFile(path, kMaxKeyFileBytes);
  if (!bytes) return path + " cannot be read: no configuration was made";
  // The bytes are parsed as key text; text that does not parse is refused as no key made by config
  // keygen.
  auto key = ReadSigningKeyText(std::string(bytes->begin(), bytes->end()));
  if (!key) return path + " is no signing key made by config keygen";
  return *key;
}

// Every value of a repeatable option, removed from args.
std::vector<std::string> TakeRepeated(std::vector<std::string>& args, const std::string& name,
                                      bool& missing) {
  // Collects one value per occurrence, as long as any argument still is name or starts with name=
  // . For example, "--for a --for b" yields two values, and with no occurrence the result is
  // empty.
  std::vector<std::string> values;
  while (std::find_if(args.begin(), args.end(), [&](const std::string& arg) {
           return arg == name || arg.rfind(name + "=", 0) == 0;
         }) != args.end())
    values.push_back(TakeOption(args, name, missing));
  return values;
}

// Reads every option first and only then checks what is left, so the position test on --about sees
// args with all options gone. The check order is: shape, numbers, values, signing options, output,
// key file, PIN. So an unusable key file is reported before any PIN prompt.
int Make(TCliContext& context) {
  auto& args = context.args;
  bool missing = false;
  const std::string address = TakeOption(args, "--address", missing);
  const std::string rights = TakeOption(args, "--rights", missing);
  const std::string user = TakeOption(args, "--user", missing);
  // Whether --pin appears is tested before TakeOption removes it. The later !pinGiven check relies
  // on this record, not on the value taken.
  const bool pinGiven = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
    return arg == "--pin" || arg.rfind("--pin=", 0) == 0;
  });
  std::string pin = TakeOption(args, "--pin", missing);
  const std::string out = TakeOption(args, "-o", missing);
  const std::string keyFile = TakeOption(args, "--sign", missing);
  TConfigValues values;
  values.validUntil = TakeOption(args, "--valid-until", missing);
  values.forComputers = TakeRepeated(args, "--for", missing);
  // After the options are gone, args must be exactly "make", "--about", L1, L2, L3. That holds
  // only when --about sits at index 1 with exactly three words after it (end minus about is 4).
  const auto about = std::find(args.begin(), args.end(), "--about");
  if (about == args.end() || args.end() - about != 4 || about != args.begin() + 1 || missing ||
      address.empty() || rights.empty() || user.empty() || out.empty() || !pinGiven)
    return UsageError(
        "config make takes --address N --rights N --user TEXT --pin PIN --about L1 L2 L3 -o FILE"
        " [--sign NAME.key [--valid-until YYYY-MM-DD] [--for PC]...]");
  values.aboutLine1 = *(about + 1);
  values.aboutLine2 = *(about + 2);
  values.aboutLine3 = *(about + 3);
  // Both texts must be whole numbers before any range is checked; a non-number gives the shared
  // message.
  const auto addressNumber = ReadWholeNumber(address);
  const auto rightsNumber = ReadWholeNumber(rights);
  if (!addressNumber || !rightsNumber)
    return UsageError("--address and --rights are whole numbers");
  // Only the low byte reaches a charger: a larger address would be another one.
  if (*addressNumber < 1 || *addressNumber > 255) return UsageError("--address takes 1 to 255");
  // Only after the 1 to 255 check does the address reach values, so a value over 255 is refused,
  // never cut down to a low byte.
  values.chargerAddress = *addressNumber;
  values.rights = *rightsNumber;
  values.userNumber = user;
  // CheckConfigValues judges the assembled values, and any problem it names becomes a usage error.
  if (const auto problem = CheckConfigValues(values)) return UsageError(*problem);
  // Expiry and PC limits exist only in a signed file, so giving either without --sign is refused
  // rather than left out quietly.
  if (keyFile.empty() && (!values.validUntil.empty() || !values.forComputers.empty()))
    return UsageError("--valid-until and --for need --sign: only a signature keeps them");
  // The output is checked before the key file is read and before the PIN is asked for, so a
  // refused target never leads to a prompt.
  if (const auto refused = RefuseOutput(out)) return *refused;
  std::optional<TSigningKey> key;
  if (!keyFile.empty()) {
    auto read = ReadSigningKeyFile(keyFile);
    if (const auto* why = std::get_if<std::string>(&read)) return Failed(*why);
    key = std::get<TSigningKey>(read);
  }
  // "-": the PIN is read from the terminal or standard input, out of sight of
  // process lists.
  if (pin == "-") {
    std::string error;
    const auto typed = ReadPinFromInput(error);
    if (!typed) return UsageError(error);
    pin = *typed;
  }
  // The check runs after a "-" is replaced, so it judges the PIN as typed. The policy's minimum
  // digit count is converted to size_t for CheckNewPin.
  if (const auto problem =
          CheckNewPin(pin, static_cast<std::size_t>(context.policy.minimumPinDigits)))
    return UsageError(*problem);
  // With no --sign a null key is passed, so the file is written unsigned.
  if (const auto failure =
          WriteConfiguration(out, values, pin, kInteractivePinCost, key ? &*key : nullptr))
    return Failed(*failure);
  return kExitOk;
}

// Joins the names with ", ", each passed through VisibleText so control characters in a file
// cannot act on the terminal.
std::string ComputersText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + VisibleText(name);
  return text;
}

// Expects exactly "show" and one path.
int Show(TCliContext& context) {
  if (context.args.size() != 2) return UsageError("config show takes a configuration file");
  const std::string& path = context.args[1];
  // The values are shown whatever the policy says of them; it is said below.
  const auto read = ReadConfigurationToShow(path);
  // A file that cannot be read at all is reported through the UI and gives the failure status.
  if (const auto* message = std::get_if<TMessage>(&read)) {
    context.ui.ShowMessage(*message);
    return kExitFailed;
  }
  const auto& config = std::get<TConfiguration>(read);
  std::cout << "Charger address: " << config.chargerAddress << '\n'
            << "Rights: " << config.rights << " (" << RightsText(config.rights) << ")\n"
            << "User number: " << VisibleText(config.userNumber) << '\n'
            << "PIN: " << PinText(config.userPinHash) << '\n'
            << "About line 1: " << VisibleText(config.aboutLine1) << '\n'
            << "About line 2: " << VisibleText(config.aboutLine2) << '\n'
            << "About line 3: " << VisibleText(config.aboutLine3) << '\n'
            << "Signature: " << SignatureText(config.signature) << '\n';
  if (!config.validUntil.empty())
    std::cout << "Valid until: " << VisibleText(config.validUntil) << '\n';
  if (!config.forComputers.empty())
    std::cout << "For the PCs: " << ComputersText(config.forComputers) << '\n';
  std::cout << context.policy.Description();
  // The file is read a second time, now under this computer's policy. When it is refused, only the
  // text after the first line feed of the message is printed. For example, "Title\nExpired" prints
  // "refused: Expired", and a message with no line feed prints only "refused".
  const auto here = ReadConfiguration(path, context.policy);
  if (std::holds_alternative<TConfiguration>(here)) {
    std::cout << "On this computer: accepted\n";
  } else {
    const std::string& why = std::get<TMessage>(here).text;
    const auto reason = why.find('\n');
    std::cout << "On this computer: refused"
              << (reason == std::string::npos ? std::string() : ": " + why.substr(reason + 1))
              << '\n';
  }
  return kExitOk;
}

// After -o and its value are taken, only "keygen" may remain.
int Keygen(TCliContext& context) {
  auto& args = context.args;
  bool missing = false;
  const std::string name = TakeOption(args, "-o", missing);
  if (missing || name.empty() || args.size() != 1) return UsageError("config keygen takes -o NAME");
  // "dir/" would make the hidden files "dir/.key" and "dir/.pub".
  if (name.back() == '/' || std::filesystem::path(name).filename().empty())
    return UsageError("config keygen takes -o NAME, a file name without extension: " + name +
                      " names a folder");
  const std::string secretPath = name + ".key", publicPath = name + ".pub";
  // symlink_status makes a link count as present even when its target is missing. Neither file is
  // then written through a link, and nothing is written if either name is taken.
  for (const auto& path : {secretPath, publicPath}) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error)))
      return Failed(path + " is there already: no key was made");
  }
  // A failed key means the system random source could not supply bytes.
  const auto key = MakeSigningKey();
  if (!key) return Failed("no key could be made: the system's random source is not ready");
  // The secret file is written readable and writable by its owner alone; the public file gets the
  // default permissions.
  const auto secretOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  if (WriteFileAtomically(secretPath, SigningKeyText(*key), secretOnly) != TWriteResult::written)
    return Failed("cannot write " + secretPath);
  // If the public half cannot be written, the secret half just written is removed, so no half pair
  // stays behind.
  if (WriteFileAtomically(publicPath, PublicKeyText(key->publicKey)) != TWriteResult::written) {
    std::error_code error;
    std::filesystem::remove(secretPath, error);
    return Failed("cannot write " + publicPath);
  }
  std::cout << "Signing key: " << secretPath << " (keep it secret)\n"
            << "Public key: " << publicPath << " (key " << KeyFingerprint(key->publicKey) << ")\n";
  return kExitOk;
}

}  // namespace

// The first argument chooses the subcommand and stays in args; each subcommand accounts for it in
// its own argument checks.
int RunConfig(TCliContext& context) {
  const std::string usage = "config takes make, show or keygen";
  if (context.args.empty()) return UsageError(usage);
  const std::string what = context.args[0];
  if (what == "make") return Make(context);
  if (what == "show") return Show(context);
  if (what == "keygen") return Keygen(context);
  return UsageError(usage);
}

/*
 * Prints one parameter file, as JSON or as text. The file is loaded twice. LoadFile keeps the raw
 * page and result exactly as read, and the terminal session opens it as the program would, which
 * may limit the set. The JSON joins both: the raw page and load result, plus the session's image,
 * with every field rendered by a TFieldEditor when the image is valid.
 */
#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli/CliContext.h"
#include "cli/Json.h"
#include "cli/ParametersText.h"
#include "cli/TerminalSession.h"
#include "editor/fields/Fields.h"
#include "files/ParameterFile.h"

namespace {

// Two lowercase hex digits per byte with no separator; digits has room for the two digits and the
// terminator.
std::string Hex(const TPage& page) {
  std::string out;
  char digits[3];
  for (const auto byte : page) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    out += digits;
  }
  return out;
}

// Nine significant digits are enough to bring a float back to exactly the same value.
std::string Float(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// The header values are always written; the fields object appears only for a valid image. Its keys
// are the field ids 0 to kFieldCount minus 1, written as strings.
std::string Json(const TParameters& image, TLoadResult result, const TPage& loadedPage,
                 bool limited) {
  std::ostringstream out;
  out << "{\n  \"result\": " << static_cast<int>(result) << ",\n  \"page\": \"" << Hex(loadedPage)
      << "\",\n"
      << "  \"limited\": " << (limited ? "true" : "false") << ",\n"
      << "  \"versionHundredths\": " << int{image.versionHundredths} << ",\n"
      << "  \"revisionMajor\": " << int{image.revisionMajor} << ",\n"
      << "  \"revisionMinor\": " << int{image.revisionMinor} << ",\n"
      << "  \"versionCode\": " << int{image.versionCode} << ",\n"
      << "  \"importedOld\": " << (image.importedOld ? "true" : "false") << ",\n"
      << "  \"valid\": " << (image.valid ? "true" : "false") << ",\n"
      << "  \"phaseCount\": " << image.phaseCount << ",\n"
      << "  \"chargerType\": " << image.ChargerTypeIndex() << ",\n"
      << "  \"serialNumber\": " << JsonString(image.SerialNumberText()) << ",\n"
      << "  \"Ki\": " << Float(image.Ki) << ",\n"
      << "  \"Ku\": " << Float(image.Ku);
  if (image.valid) {
    // The editor is given a copy: the set dumped stays as it was loaded.
    TParameters copy = image;
    TFieldEditor fields(copy, kCliNumberFormat);
    out << ",\n  \"fields\": {";
    // The first field gets no leading comma, so the object stays valid JSON.
    for (int id = 0; id < kFieldCount; ++id)
      out << (id ? ",\n" : "\n") << "    \"" << id << "\": " << JsonString(fields.RenderField(id));
    out << "\n  }";
  }
  out << "\n}\n";
  return out.str();
}

}  // namespace

int RunDump(TCliContext& context) {
  auto& args = context.args;
  const bool json = TakeFlag(args, "--json");
  if (args.size() != 1) return UsageError("dump takes one parameter file");
  const std::string path = args[0];

  // The page exactly as the file holds it, before anything looks at it.
  TParameters loaded;
  // This load is separate from the session and comes before it, so the page dumped is the file's
  // bytes, untouched by any change the open makes.
  const TLoadResult result = LoadFile(loaded, path);

  TTerminalSession terminal(context, {});
  const auto opened = terminal.Open(path);
  const TParameters& image = terminal.session.image;

  if (json) {
    // JSON is written even when the open failed, with the load result telling why; text output
    // needs a loaded file and a view.
    std::cout << Json(image, result, loaded.page, opened.limited);
  } else if (opened.loaded && terminal.host.View()) {
    std::cout << "File: " << path << '\n' << ParametersText(image, *terminal.host.View());
  }
  // The exit status follows the session's open, not the raw LoadFile result.
  return opened.loaded ? kExitOk : kExitFailed;
}

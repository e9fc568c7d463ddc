/*
 * Builds JSON text by hand. JsonString quotes and escapes one string, and ChangesJson wraps every
 * value in it while joining field changes and other names into one object.
 */
#include "cli/Json.h"

#include <cstdio>

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string ChangesJson(const std::vector<TFieldChange>& changes,
                        const std::vector<std::string>& alsoDifferent) {
  std::string json = "{\"changes\": [";
  for (size_t i = 0; i < changes.size(); ++i) {
    const TFieldChange& change = changes[i];
    // The separator is empty before the first element, so no leading comma appears, and an empty
    // vector gives [].
    json += (i == 0 ? "" : ", ") + std::string("{\"name\": ") + JsonString(change.name) +
            ", \"from\": " + JsonString(change.from) + ", \"to\": " + JsonString(change.to) + "}";
  }
  json += "], \"alsoDifferent\": [";
  for (size_t i = 0; i < alsoDifferent.size(); ++i)
    json += (i == 0 ? "" : ", ") + JsonString(alsoDifferent[i]);
  return json + "]}";
}

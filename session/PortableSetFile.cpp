/*
 * Writes a portable charger set as JSON text, reads one back, and turns a set file of either kind
 * into a set to write to a charger. PortableSetJson builds the text by hand, so the members come
 * out in a fixed order. ReadPortableSetJson checks every member and gathers each reason for
 * refusal rather than stopping at the first. LoadSetForWriting reads a .json file through
 * ReadPortableSetJson and lays the result over the template with BuildPortableSet; any other path
 * is loaded directly as a parameter file.
 */
#include "session/PortableSetFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/AtomicFile.h"
#include "files/FileCommands.h"
#include "files/ParameterFile.h"

namespace {

// The most bytes read from a .json set file: 1 MiB.
constexpr std::size_t kLargestSetFile = 1 << 20;

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// A JSON string literal, as Qt's own JSON writer escapes it.
std::string Literal(const std::string& text) {
  // Escapes through Qt by writing a one-element array and cutting off its brackets: the text a"b
  // gives ["a\"b"], and mid(1, size - 2) keeps "a\"b" with its quotes.
  const QByteArray array = QJsonDocument(QJsonArray{Q(text)}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2).toStdString();
}

std::string Members(const std::vector<TNamedValue>& values) {
  // An empty list writes {} on one line. Otherwise each member goes on its own line indented four
  // spaces, with a comma after all but the last, and the closing brace sits at two spaces inside
  // the root object.
  if (values.empty()) return "{}";
  std::string json = "{\n";
  for (size_t i = 0; i < values.size(); ++i)
    json += "    " + Literal(values[i].name) + ": " + Literal(values[i].text) +
            (i + 1 < values.size() ? ",\n" : "\n");
  return json + "  }";
}

std::optional<int> WholeNumber(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // JSON numbers arrive as doubles: 3 passes, while 2.5 and 1e7 do not, so the cast to int cannot
  // overflow.
  if (number != std::trunc(number) || std::abs(number) > 1e6) return std::nullopt;
  return static_cast<int>(number);
}

// The members of an object of texts, in the object's order.
void ReadTexts(const QJsonObject& object, const std::string& where,
               std::vector<TNamedValue>& values, std::vector<std::string>& refused) {
  for (auto member = object.begin(); member != object.end(); ++member) {
    const std::string name = member.key().toStdString();
    // A value that is not a string is refused by name, prefixed with `where` (as in "kept p2.x:
    // ..."), and the other members are still read.
    if (member.value().isString())
      values.push_back({name, member.value().toString().toStdString()});
    else
      refused.push_back(where + name + ": the value is no text in quotes");
  }
}

}  // namespace

std::string PortableSetJson(const TPortableSet& set) {
  // An unknown code is still written, with an empty name; codes count from 1, so code 2 is
  // CHARGER_TYPES[1].
  const bool known = set.chargerType >= 1 && set.chargerType <= kChargerTypeCount;
  const std::string name =
      known ? CHARGER_TYPES[static_cast<size_t>(set.chargerType - 1)].name : "";
  return "{\n  \"chargerType\": {\n    \"code\": " + std::to_string(set.chargerType) +
         ",\n    \"name\": " + Literal(name) +
         "\n  },\n  \"phases\": " + std::to_string(set.phases) +
         ",\n  \"fields\": " + Members(set.values) + ",\n  \"kept\": " + Members(set.kept) +
         "\n}\n";
}

TPortableSetText ReadPortableSetJson(const std::string& text) {
  TPortableSetText result;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  // Malformed text gives a single reason with the byte offset Qt reports, and nothing else is
  // checked.
  if (error.error != QJsonParseError::NoError) {
    result.refused.push_back("no JSON: " + error.errorString().toStdString() + " at byte " +
                             std::to_string(error.offset));
    return result;
  }
  if (!document.isObject()) {
    result.refused.push_back("no JSON object");
    return result;
  }
  const QJsonObject root = document.object();
  auto& refused = result.refused;
  // Unknown members are refused but checking goes on, so one pass lists every problem.
  for (auto member = root.begin(); member != root.end(); ++member)
    if (!QStringList{"chargerType", "phases", "fields", "kept"}.contains(member.key()))
      refused.push_back("unknown member \"" + member.key().toStdString() + "\"");

  TPortableSet set;
  const QJsonObject type = root.value("chargerType").toObject();
  const auto code = WholeNumber(type.value("code"));
  // A missing or non-object chargerType reads as an empty object, so it fails here through the
  // missing code.
  if (!root.value("chargerType").isObject() || !code || !type.value("name").isString()) {
    refused.push_back("chargerType is missing: {\"code\": 1 to 22, \"name\": its model}");
  } else if (*code < 1 || *code > kChargerTypeCount) {
    refused.push_back("chargerType: " + std::to_string(*code) + " is no charger type (1 to " +
                      std::to_string(kChargerTypeCount) + ")");
  } else if (const std::string name = type.value("name").toString().toStdString();
             name != CHARGER_TYPES[static_cast<size_t>(*code - 1)].name) {
    // The name must equal the model for the code, so a file cannot pair one type's code with
    // another type's name.
    refused.push_back("chargerType: code " + std::to_string(*code) + " is \"" +
                      CHARGER_TYPES[static_cast<size_t>(*code - 1)].name + "\", not \"" + name +
                      "\"");
  } else {
    set.chargerType = *code;
  }
  if (const auto phases = WholeNumber(root.value("phases")))
    set.phases = *phases;
  else
    refused.push_back("phases is missing: a whole number 1 to 5");
  if (root.value("fields").isObject())
    ReadTexts(root.value("fields").toObject(), "", set.values, refused);
  else
    refused.push_back("fields is missing: an object of names and texts");
  // kept is optional: when absent it leaves set.kept empty, but when present it must be an object.
  if (root.contains("kept")) {
    if (root.value("kept").isObject())
      ReadTexts(root.value("kept").toObject(), "kept ", set.kept, refused);
    else
      refused.push_back("kept: an object of names and texts");
  }
  // The set is given only when nothing was refused; any refusal leaves set empty and the reasons
  // in refused.
  if (refused.empty()) result.set = std::move(set);
  return result;
}

bool IsPortableSetPath(const std::string& path) {
  // Compares the last five characters lowercased: "A.JSON" passes, while "a.js" and paths shorter
  // than five characters fail.
  if (path.size() < 5) return false;
  std::string extension = path.substr(path.size() - 5);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".json";
}

TSetForWriting LoadSetForWriting(const std::string& path, const std::string& templatePath,
                                 const TNumberFormat& format) {
  TSetForWriting result;
  // Marks the file unreadable, adds the reason and returns a copy of the result so far as the
  // function's answer.
  auto unreadable = [&](std::string why) {
    result.unreadable = true;
    result.refused.push_back(std::move(why));
    return result;
  };
  TParameters set;
  if (!IsPortableSetPath(path)) {
    if (const TLoadResult loaded = LoadFile(set, path); loaded != TLoadResult::ok)
      return unreadable(LoadFailureMessage(loaded, path, set).text);
    // CountPhases runs on the loaded set before it is handed out.
    set.CountPhases();
    result.set = set;
    return result;
  }

  const auto bytes = ReadSmallFile(path, kLargestSetFile);
  if (!bytes) return unreadable("Error reading file \"" + path + "\"");
  const TPortableSetText text = ReadPortableSetJson(std::string(bytes->begin(), bytes->end()));
  // Content refusals are passed on without the unreadable mark, which is kept for files that
  // cannot be read at all.
  if (!text.set) {
    result.refused = text.refused;
    return result;
  }
  // The template is loaded only after the JSON is accepted, so a refused file never touches it.
  if (LoadFile(set, templatePath) != TLoadResult::ok) return unreadable(kTemplateUnreadable);
  set.CheckCalibration();
  set.CountPhases();
  // The portable values are laid over the calibrated template, and its refusals and notes go to
  // the caller as they are.
  TBuiltSet built = BuildPortableSet(set, *text.set, format);
  result.set = std::move(built.set);
  result.refused = std::move(built.refused);
  result.notes = std::move(built.notes);
  return result;
}

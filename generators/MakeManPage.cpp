// Makes the manual page of a program at build time from what the program
// itself says (--help, --version) and the user manual's text:
//   make-man-page PROGRAM SUMMARY MANUAL.md OUT.1 [--manual]
// --manual adds every section of the user manual (the window's page).
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

namespace {

// What the program prints for `option`, without a display.
QString Ask(const QString& program, const QString& option) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(environment);
  process.start(program, {option});
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Text as roff shows it: backslashes and hyphens escaped, characters beyond
// ASCII by their code, no line taken for a request.
QString Roff(QString text) {
  text.replace('\\', "\\e").replace('-', "\\-");
  QString ascii;
  for (const char32_t c : text.toUcs4())
    ascii += c < 128 ? QString(QChar(static_cast<char16_t>(c)))
                     : "\\[u" + QString::number(uint(c), 16).toUpper().rightJustified(4, '0') + "]";
  text = ascii;
  QStringList lines = text.split('\n');
  for (QString& line : lines)
    if (line.startsWith('.') || line.startsWith('\'')) line.prepend("\\&");
  return lines.join('\n');
}

// Markdown's inline marks as roff fonts: **bold** and `code` bold, *word* italic.
QString Inline(const QString& markdown) {
  QString text = Roff(markdown);
  text.replace(QRegularExpression("\\*\\*(.+?)\\*\\*"), "\\fB\\1\\fR");
  text.replace(QRegularExpression("`(.+?)`"), "\\fB\\1\\fR");
  text.replace(QRegularExpression("\\*(\\S.*?)\\*"), "\\fI\\1\\fR");
  return text;
}

// One section of the manual's Markdown: paragraphs, lists and tables (a
// table's heading row is left out; each row becomes a tagged paragraph).
QString Section(const QStringList& lines) {
  QString out;
  QString paragraph;
  QString request;  // what starts the paragraph: .PP, or .IP for a list item
  const auto flush = [&] {
    if (!paragraph.isEmpty()) out += request + "\n" + Inline(paragraph) + "\n";
    paragraph.clear();
  };
  const QRegularExpression item("^(- |\\d+\\. )");
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString trimmed = lines[i].trimmed();
    const bool headingRow = i + 1 < lines.size() && lines[i + 1].trimmed().startsWith("|-");
    if (trimmed.isEmpty()) {
      flush();
    } else if (trimmed.startsWith('|')) {
      flush();
      if (headingRow || trimmed.startsWith("|-")) continue;
      QStringList cells = trimmed.mid(1, trimmed.size() - 2).split('|');
      for (QString& cell : cells) cell = Inline(cell.trimmed());
      const QString tag = cells.takeFirst();
      out += ".TP\n" + tag + "\n" + cells.join(" \\(em ") + "\n";
    } else if (const auto match = item.match(trimmed); match.hasMatch()) {
      flush();
      request = ".IP \\(bu 2";
      paragraph = trimmed.mid(match.capturedLength());
    } else {
      if (paragraph.isEmpty()) request = ".PP";
      paragraph += (paragraph.isEmpty() ? "" : " ") + trimmed;
    }
  }
  flush();
  return out;
}

const char kFiles[] =
    ".SH FILES AND FOLDERS\n"
    ".TP\n"
    "\\fBBATLINK.CFG\\fR\n"
    "The configuration: looked for in the folder of \\fB\\-\\-install\\-dir\\fR, in "
    "\\fB$BATLINK_HOME\\fR, in the program's own folder and in \\fB/etc/batlink\\fR; the "
    "first that has it is used.\n"
    ".TP\n"
    "\\fBNew.T61\\fR, \\fBSample.T61\\fR, \\fBDOC/Manual.pdf\\fR\n"
    "The template, the sample set and the manual: in the same folders, then in "
    "\\fB/usr/share/batlink\\fR.\n"
    ".TP\n"
    "\\fB/etc/batlink/policy\\fR, \\fB/etc/batlink/trusted\\-keys/\\fR\n"
    "Whether this computer accepts only signed configurations, and the keys it trusts.\n";

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 5 && !(args.size() == 6 && args[5] == "--manual")) {
    std::fprintf(stderr, "usage: make-man-page PROGRAM SUMMARY MANUAL.md OUT.1 [--manual]\n");
    return 2;
  }
  const QString program = args[1];
  const QString name = QFileInfo(program).fileName();
  const QString help = Ask(program, "--help");
  const QString version = Ask(program, "--version").section('\n', 0, 0);
  QFile manualFile(args[3]);
  if (help.isEmpty() || version.isEmpty() || !manualFile.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make-man-page: no --help or --version from %s, or no manual\n",
                 qPrintable(program));
    return 1;
  }

  // The manual: a title, an introduction, then "## " sections.
  // A picture with its caption is a paragraph of its own, left out of the page.
  QList<QPair<QString, QStringList>> sections{{"DESCRIPTION", {}}};
  bool inPicture = false;
  for (const QString& line : QString::fromUtf8(manualFile.readAll()).split('\n')) {
    inPicture = line.startsWith("![") || (inPicture && !line.trimmed().isEmpty());
    if (inPicture || line.startsWith("# ")) continue;
    if (line.startsWith("## "))
      sections.append({line.mid(3).toUpper(), {}});
    else
      sections.last().second.append(line);
  }

  QString page =
      QString(".TH %1 1 \"\" \"%2\" \"User Commands\"\n").arg(name.toUpper(), Roff(version));
  page += ".SH NAME\n" + Roff(name) + " \\- " + Roff(args[2]) + "\n";
  page += ".SH SYNOPSIS\n.nf\n" + Roff(help.trimmed()) + "\n.fi\n";
  page += ".SH DESCRIPTION\n" + Section(sections.first().second);
  if (args.size() == 6)
    for (qsizetype i = 1; i < sections.size(); ++i)
      page += ".SH " + Roff(sections[i].first) + "\n" + Section(sections[i].second);
  if (name != "batlink-sim") page += kFiles;
  page += ".SH SEE ALSO\n";
  QStringList others;
  for (const char* other : {"batlink", "batlink-cli", "batlink-sim"})
    if (name != other) others << QString("\\fB%1\\fR(1)").arg(other).replace('-', "\\-");
  page += others.join(", ") + "\n";

  QFile out(args[4]);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0) {
    std::fprintf(stderr, "make-man-page: cannot write %s\n", qPrintable(args[4]));
    return 1;
  }
  return 0;
}

// Makes the user manual DOC/Manual.pdf from its readable source at build time.
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-manual SOURCE.md OUT.pdf\n");
    return 2;
  }
  QFile source(argv[1]);
  if (!source.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make-manual: cannot read %s\n", argv[1]);
    return 1;
  }
  QTextDocument document;
  document.setMarkdown(QString::fromUtf8(source.readAll()));
  QPdfWriter writer(argv[2]);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setTitle("BATLINK PC Software - User manual");
  document.print(&writer);
  return QFile::exists(argv[2]) ? 0 : 1;
}

// history-fill LOCATION COUNT: a service centre's years of history, made
// through the program's own store: COUNT entries of 5,000 chargers, one every
// two and a half minutes from 2021 on, in transactions of 65,536 entries.
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "history/HistoryStore.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 3) {
    std::cerr << "usage: history-fill LOCATION COUNT\n";
    return 2;
  }
  // atoll gives 0 for a COUNT that is not a number, and a count of zero or less adds no entries:
  // the store is only set up, and the program ends with 0.
  const long long count = std::atoll(argv[2]);
  THistoryStore store(HistoryFile(""));
  // SetLocation returns an empty optional on success; a value holds the reason the location was
  // refused.
  if (const auto refused = store.SetLocation(argv[1])) {
    std::cerr << refused->text << "\n";
    return 1;
  }
  constexpr unsigned kChargers = 5000;
  constexpr long long kBatch = 65536;
  const QDateTime start(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC);
  const THistoryAction actions[] = {THistoryAction::read, THistoryAction::beforeWrite,
                                    THistoryAction::write, THistoryAction::transfer};
  // The entries go in batches of kBatch, and the last one is shorter: a count of 100000 makes one
  // batch of 65536 and one of 34464.
  for (long long first = 0; first < count; first += kBatch) {
    std::vector<THistoryEntry> batch;
    for (long long n = first; n < std::min(count, first + kBatch); ++n) {
      THistoryEntry entry;
      // Entry n is stamped n × 150 s after the start, so entry 24 falls at 2021-01-01T01:00:00.
      entry.time = start.addSecs(n * 150).toString(Qt::ISODate).toStdString();
      // Serials cycle 1 .. 5000, actions cycle through the four kinds, and user numbers run 1000
      // .. 1039.
      entry.serial = static_cast<unsigned>(n % kChargers) + 1;
      entry.action = actions[n % 4];
      entry.chargerType = 1;
      entry.userNumber = std::to_string(1000 + n % 40);
      // The filler (i × 31 + n) & 0xFF differs from one entry to the next; the last two bytes then
      // carry the serial, high byte first: serial 4660 gives 0x12, 0x34.
      for (size_t i = 0; i < entry.page.size(); ++i)
        entry.page[i] = static_cast<std::uint8_t>((static_cast<long long>(i) * 31 + n) & 0xFF);
      entry.page[254] = static_cast<std::uint8_t>(entry.serial >> 8);
      entry.page[255] = static_cast<std::uint8_t>(entry.serial);
      entry.versionHundredths = 206;
      entry.revisionMajor = 1;
      entry.revisionMinor = 5;
      batch.push_back(std::move(entry));
    }
    long long added = 0;
    // A failed batch stops the fill and ends the program with 1.
    if (const auto failure = store.AddAll(batch, added)) {
      std::cerr << failure->text << "\n";
      return 1;
    }
    // The carriage return rewrites one progress line on stderr rather than printing a new line for
    // each batch.
    std::fprintf(stderr, "\r%lld entries", first + static_cast<long long>(batch.size()));
  }
  std::fprintf(stderr, "\n");
  return 0;
}

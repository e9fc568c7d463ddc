#pragma once

#include <QString>

#include "base/HistorySink.h"

// What makes an entry the same in every history it is copied to: its time,
// serial number, action and page. Two entries alike in all four are one.
QString HistoryIdentity(const QString& time, unsigned serial, const QString& action,
                        const QString& pageHex);
QString HistoryIdentity(const THistoryEntry& entry);

// The page as the history keeps it: 512 hexadecimal digits.
QString HistoryPageText(const std::array<std::uint8_t, 256>& page);

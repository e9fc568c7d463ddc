#pragma once

// The fixed limits of the parameter page's fields, in the codes the page
// stores; the other limits come with the charger type.
inline constexpr int kTimeMin = 30;     // 0:01
inline constexpr int kTimeMax = 64800;  // 36:00
inline constexpr int kBattTempMinLow = 91, kBattTempMinHigh = 114;
inline constexpr int kBattTempMaxLow = 125, kBattTempMaxHigh = 143;
inline constexpr int kMaxVoltageLow = 50;
inline constexpr int kMinStartHigh = 230;
inline constexpr int kDischargeFromHigh = 140;
inline constexpr int kDropCompHigh = 120;
// From this charger type on, the battery type byte holds options 0 to 255.
inline constexpr int kFirstTypeWithOptions = 18;

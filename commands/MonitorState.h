#pragma once

// What the charger commands share with the connection monitor.
struct TMonitorState {
  bool otherChargerDetected = false;  // the connected charger is not the one whose data are loaded
  bool loadedFromFile = false;        // the set came from a file: no automatic read
  int lastReadType = 0;               // type index of the charger last read or identified
  unsigned rememberedSerial = 0;      // serial number of the connected charger
  bool identityRead = false;          // type and serial number read for the present selection
  bool autoReadTried = false;         // an automatic read left no valid set
};

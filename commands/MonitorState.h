#pragma once

// What the charger commands share with the connection monitor.
struct TMonitorState {
  int otherChargerDetected = 0;   // the connected charger is not the one whose data are loaded
  int loadedFromFile = 0;         // the set came from a file: no automatic read
  int lastReadType = 0;           // type index of the charger last read or identified
  unsigned rememberedSerial = 0;  // serial number of the connected charger
  int identityRead = 0;           // type and serial number read for the present selection
  int autoReadTried = 0;          // an automatic read left no valid set
};

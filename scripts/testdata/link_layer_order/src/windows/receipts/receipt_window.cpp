// Defines the two functions that Store and Register call across directories.
int WindowHook() { return 1; }
int ShowReceipt() { return 2; }

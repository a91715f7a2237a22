// Register passes on ShowReceipt's result, 2 by the definition in receipt_window.cpp.
int ShowReceipt();
int Register() { return ShowReceipt(); }

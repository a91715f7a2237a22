// Store returns what WindowHook gives, which receipt_window.cpp defines as 1.
int WindowHook();
int Store() { return WindowHook(); }

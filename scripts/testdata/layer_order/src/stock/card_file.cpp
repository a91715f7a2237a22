#include "platform/files.h"
#include "windows/stock/card_window.h"

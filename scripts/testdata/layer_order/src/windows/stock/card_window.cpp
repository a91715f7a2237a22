#include "stock/card_file.h"
#include "windows/stock/card_window.h"

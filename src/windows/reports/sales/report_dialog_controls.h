#pragma once
// Controls shared by the parameter dialogs of the reports.

#include <QString>
#include <string_view>

#include "ui/dialogs/choice_controls.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// A radio group named `object` at x, y with its title and ';'-separated
// items (screen code page).
inline TRadioButtons* Radio(QWidget* parent, const char* object, std::string_view title,
                            std::string_view items, int x, int y) {
    auto* r = new TRadioButtons(parent);
    r->setObjectName(QString::fromLatin1(object));
    r->setTitle(ScreenToQString(title));
    r->SetItemList(items);
    r->move(x, y);
    return r;
}

}  // namespace kavlen

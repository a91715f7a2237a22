#pragma once
// Answers for windows that open on their own while a test types, such as a
// pick list that opens when its field is entered.

#include <QTest>
#include <memory>

#include "ui/screen/ui_test_support.h"

namespace kavlen::testing {

// Leaves the next modal window of type W with Esc once it is the active one;
// the flag tells that it was shown.
template <class W>
std::shared_ptr<bool> EscapeNextModalOf() {
    auto shown = std::make_shared<bool>(false);
    OnNextModalOf<W>([shown](W* w) {
        *shown = true;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    return shown;
}

}  // namespace kavlen::testing

// The component order of a form and its input controls.

#include "ui/dialogs/control_helpers.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"

namespace kavlen {
namespace {

// Builds a form with nested, composite and foreign widgets and checks the numbering in both
// directions, from index to widget and back.
TEST(ControlHelpers, ComponentsAreTheFormsWidgetsInOrderAndInputControlsAreKnownByIndex) {
    QDialog form;
    auto* caption = new QLabel(QStringLiteral("Název:"), &form);  // 0
    auto* name = new TInpStr(&form);                              // 1
    auto* panel = new QFrame(&form);                              // 2
    auto* booked = new TOneCheckBox(panel);                       // 3
    auto* note = new QLabel(QStringLiteral("poznámka"), panel);   // 4
    auto* kind = new TRadioButtons(&form);  // 5 (its buttons are no components)
    kind->SetItemList("jedna;dv\xec");
    auto* unit = new TInpCombo(&form);  // 6 (nor its list)
    unit->addItem(QStringLiteral("ks"));
    auto* ok = new QPushButton(QStringLiteral("OK"), &form);  // 7
    auto* status = new QStatusBar(&form);                     // 8 (nor its panels)
    status->addWidget(new QLabel(QStringLiteral("Nová"), status));
    QDialog other(&form);  // another window: not a component

    // The two children of panel follow it directly, before kind, although kind is a child of the
    // form itself: a container's content comes ahead of its next sibling.
    const std::vector<QWidget*> expected{caption, name, panel, booked, note,
                                         kind,    unit, ok,    status};
    EXPECT_EQ(FormComponents(&form), expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ComponentNumber(&form, expected[i]), static_cast<int>(i));
        // The group of radio buttons counts as one input control, while the labels, the frame, the
        // push button and the status bar are none.
        const bool input = expected[i] == name || expected[i] == booked || expected[i] == kind ||
                           expected[i] == unit;
        EXPECT_EQ(IsInputControl(&form, static_cast<int>(i)), input) << i;
    }
    QLabel stranger;
    // Nine components have the indices 0 to 8, so 9 means not found. The second dialog gets the
    // same answer even though the form is its parent.
    EXPECT_EQ(ComponentNumber(&form, &stranger), 9);
    EXPECT_EQ(ComponentNumber(&form, &other), 9);
    // The not-found number can be passed straight on to IsInputControl, which answers false.
    EXPECT_FALSE(IsInputControl(&form, 9));
    EXPECT_FALSE(IsInputControl(&form, -1));
}

}  // namespace
}  // namespace kavlen

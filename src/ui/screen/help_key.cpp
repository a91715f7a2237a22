/*
 * Clicks the help button on a bare F1; a modifier or null button leaves the event untouched.
 */
#include "ui/screen/help_key.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace kavlen {

bool PressHelpOnF1(QKeyEvent* event, QAbstractButton* help) {
    if (event->key() != Qt::Key_F1 || event->modifiers() != Qt::NoModifier || !help) return false;
    help->click();
    event->accept();
    return true;
}

}  // namespace kavlen

#include "ui/dialogs/input_control.h"

#include <QMouseEvent>
#include <QWidget>

#include "ui/dialogs/dialog_set.h"

namespace kavlen {

namespace {

std::uint64_t nextSerial = 1;

// Left-button presses and releases and right-button presses reach a control
// only when it is mouse-sensitive; double clicks and right-button releases
// never do. A left click on a control that is not mouse-sensitive asks its
// form to bring the focus there (TEParent::ClickInto), which may then let the
// click through.
class MouseGate : public QObject {
public:
    explicit MouseGate(InputControl* control) : QObject(control->Widget()), control_(control) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonDblClick:
                return true;
            case QEvent::MouseButtonPress: {
                if (control_->MouseSensible()) return false;
                passing_ = false;
                TEParent* form = control_->OwnerForm();
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && form &&
                    watched->isWidgetType())
                    passing_ = form->ClickInto(control_, static_cast<QWidget*>(watched));
                return !passing_;
            }
            case QEvent::MouseButtonRelease: {
                if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) return true;
                if (control_->MouseSensible()) return false;
                const bool pass = passing_;
                passing_ = false;
                return !pass;
            }
            case QEvent::MouseMove:
                return !control_->MouseSensible() && !passing_;
            default:
                return QObject::eventFilter(watched, event);
        }
    }

private:
    InputControl* control_;
    bool passing_ = false;  // the press went through, so does its release
};

}  // namespace

InputControl::InputControl(QWidget* self) : self_(self), serial_(nextSerial++) {
    if (QWidget* parent = self->parentWidget()) {
        int before = 0;
        for (QObject* sibling : parent->children()) {
            if (sibling != self && dynamic_cast<InputControl*>(sibling) != nullptr) ++before;
        }
        tabOrder_ = before;
    }
}

InputControl::~InputControl() = default;

void InputControl::FilterMouseOf(QWidget* widget) {
    widget->installEventFilter(new MouseGate(this));
}

bool InputControl::CanFocus() {
    QWidget* w = self_;
    if (!tabStop_ || !w->isEnabled() || !w->isVisibleTo(w->window())) return false;
    if (InEditDialog) {
        if (TEParent* form = OwnerForm()) return form->CanEnter(this);
    }
    return true;
}

void InputControl::SetTabStop(bool on) {
    tabStop_ = on;
    self_->setFocusPolicy(!on ? Qt::NoFocus : ClickFocusAllowed() ? Qt::StrongFocus : Qt::TabFocus);
}

std::vector<QWidget*> InputControl::FocusStops() {
    return {self_};
}

TEParent* InputControl::OwnerForm() const {
    for (QWidget* w = self_->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* form = dynamic_cast<TEParent*>(w)) return form;
    }
    return nullptr;
}

InputControl* InputControl::Of(QObject* object) {
    return dynamic_cast<InputControl*>(object);
}

}  // namespace kavlen

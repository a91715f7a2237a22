#include "ui/message_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <cmath>

#include "platform/system/beep.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// The boxes are laid out in pixels for a font 11 pixels high and scaled as a
// whole by the window scale.
constexpr int kFontPixels = 11;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 6;

// A carriage return (alone or before a line feed) starts a new line.
QString BoxText(const std::string& screenText) {
    QString text = ScreenToQString(screenText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void SetFormFont(QWidget* form) {
    QFont font = form->font();
    font.setPixelSize(kFontPixels);
    form->setFont(font);
}

// Scales the positions, sizes and font of a form laid out at 100 %, as the
// window scale asks, and fixes its client size. A nonsensical percentage
// (0 or below) leaves the form as it is.
void FixFormSize(QWidget* form, int width, int height, int percent) {
    if (percent > 0 && percent != 100) {
        auto scale = [percent](int v) {
            return static_cast<int>(std::lround(v * percent / 100.0));
        };
        for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect g = child->geometry();
            child->setGeometry(scale(g.x()), scale(g.y()), scale(g.width()), scale(g.height()));
        }
        QFont font = form->font();
        font.setPixelSize(std::max(1, scale(font.pixelSize())));
        form->setFont(font);
        width = scale(width);
        height = scale(height);
    }
    form->setFixedSize(width, height);
}

void CentreOnScreen(QWidget* form) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
    }
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QString& name) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // No default button: Enter answers the button that has the focus.
    button->setDefault(false);
    button->setAutoDefault(true);
    return button;
}

// The platform's default button width, wider only when the caption would
// not fit.
int ButtonWidth(const QPushButton* button) {
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    return std::max(kButtonWidth, button->fontMetrics().horizontalAdvance(caption) + 12);
}

}  // namespace

void MessageDialog::setVisible(bool visible) {
    if (visible) opener_.BeforeShow(*this);
    QDialog::setVisible(visible);
    if (!visible) opener_.AfterHide(*this);
}

void InputDialog::setVisible(bool visible) {
    if (visible) opener_.BeforeShow(*this);
    QDialog::setVisible(visible);
    if (!visible) opener_.AfterHide(*this);
}

MessageDialog::MessageDialog(const MessageBoxRequest& request) : QDialog(nullptr) {
    setObjectName(QStringLiteral("MessageDlg"));
    setWindowTitle(ScreenToQString(request.caption));
    helpContext_ = request.helpContext;
    setSizeGripEnabled(false);
    SetFormFont(this);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(false);
    label_->setText(BoxText(request.text));
    label_->move(20, 10);
    label_->adjustSize();
    // A text wider than the screen is wrapped to fit it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const int percent = request.scalePercent > 0 ? request.scalePercent : 100;
        const int limit = (screen->availableGeometry().width() - 40) * 100 / percent - 40;
        if (limit > 200 && label_->width() > limit) {
            label_->setWordWrap(true);
            label_->resize(limit, label_->heightForWidth(limit));
        }
    }

    int clientWidth = label_->geometry().right() + 1 + 20;
    const int labelBottom = label_->geometry().bottom() + 1;
    int clientHeight = labelBottom + 10;

    int x = 0;
    bool okResult = false;
    for (const BoxButton& def : request.row) {
        QPushButton* button = MakeButton(this, ScreenToQString(def.caption),
                                         QStringLiteral("Button%1").arg(buttons_.size() + 1));
        const int width = ButtonWidth(button);
        button->setGeometry(x, labelBottom + 20, width, kButtonHeight);
        const std::int16_t result = def.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        if (def.cancel && escapeResult_ == 0) escapeResult_ = def.result;
        if (def.result == kResultOk) okResult = true;
        buttons_.push_back(button);
        x += width + kButtonGap;
    }
    // Without a Cancel button Esc answers "V pořádku", as the platform's
    // boxes do, so that an error or information box closes with Esc too.
    if (escapeResult_ == 0 && okResult) escapeResult_ = kResultOk;
    if (!buttons_.empty()) clientHeight = buttons_.back()->geometry().bottom() + 1 + 10;
    if (x > 0) {
        const int rowWidth = x - kButtonGap;
        if (clientWidth < rowWidth) clientWidth = rowWidth + 20;
        const int shift = (clientWidth - rowWidth) / 2;
        for (QPushButton* button : buttons_) button->move(button->x() + shift, button->y());
    }
    FixFormSize(this, clientWidth, clientHeight, request.scalePercent);
    CentreOnScreen(this);
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc presses the Cancel button (or the lone "V pořádku"); a box
        // without buttons is closed only by its window button.
        if (escapeResult_ != 0) done(escapeResult_);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (HelpCalls.showHelp) HelpCalls.showHelp(helpContext_);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!buttons_.empty()) buttons_.front()->setFocus(Qt::OtherFocusReason);
}

void MessageDialog::reject() {
    done(kResultCancel);
}

InputDialog::InputDialog(const InputBoxRequest& request) : QDialog(nullptr) {
    setObjectName(QStringLiteral("InputDialogBox"));
    setWindowTitle(ScreenToQString(request.caption));
    setSizeGripEnabled(false);
    SetFormFont(this);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setTextFormat(Qt::PlainText);
    label_->setText(ScreenToQString(request.prompt));
    label_->move(16, 20);
    label_->adjustSize();

    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    edit_->setGeometry(16, 40, 353, 21);
    if (request.maxLength > 0) edit_->setMaxLength(request.maxLength);
    edit_->setText(ScreenToQString(request.value));

    ok_ = new QPushButton(ScreenToQString(request.okCaption), this);
    ok_->setObjectName(QStringLiteral("OK"));
    ok_->setGeometry(112, 88, kButtonWidth, kButtonHeight);
    ok_->setAutoDefault(true);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { done(kResultOk); });

    cancel_ = new QPushButton(ScreenToQString(request.cancelCaption), this);
    cancel_->setObjectName(QStringLiteral("Cancel"));
    cancel_->setGeometry(208, 88, kButtonWidth, kButtonHeight);
    cancel_->setAutoDefault(true);
    connect(cancel_, &QPushButton::clicked, this, [this] { done(kResultCancel); });

    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, edit_);

    FixFormSize(this, 388, 126, request.scalePercent);
    CentreOnScreen(this);
}

void InputDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The edit gets the focus with its value selected, so typing replaces it.
    edit_->setFocus(Qt::OtherFocusReason);
    edit_->selectAll();
}

void InputDialog::reject() {
    done(kResultCancel);
}

namespace {

// The English interface: the platform's standard box with its own captions.
std::int16_t ShowPlatformMessageBox(const MessageBoxRequest& request) {
    QMessageBox box(OpeningWindow());
    switch (request.type) {
        case kWarningBox:
            box.setIcon(QMessageBox::Warning);
            box.setWindowTitle(QStringLiteral("Warning"));
            break;
        case kErrorBox:
            box.setIcon(QMessageBox::Critical);
            box.setWindowTitle(QStringLiteral("Error"));
            break;
        case kInformationBox:
            box.setIcon(QMessageBox::Information);
            box.setWindowTitle(QStringLiteral("Information"));
            break;
        default:
            box.setIcon(QMessageBox::Question);
            box.setWindowTitle(QStringLiteral("Confirm"));
            break;
    }
    box.setTextFormat(Qt::PlainText);
    box.setText(BoxText(request.text));
    QMessageBox::StandardButtons standard;
    if (request.buttons & kButtonYes) standard |= QMessageBox::Yes;
    if (request.buttons & kButtonNo) standard |= QMessageBox::No;
    if (request.buttons & kButtonOk) standard |= QMessageBox::Ok;
    if (request.buttons & kButtonCancel) standard |= QMessageBox::Cancel;
    box.setStandardButtons(standard);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return kResultYes;
        case QMessageBox::No:
            return kResultNo;
        case QMessageBox::Ok:
            return kResultOk;
        default:
            return kResultCancel;
    }
}

}  // namespace

std::int16_t ShowMessageDialog(const MessageBoxRequest& request) {
    if (request.platformDialog) return ShowPlatformMessageBox(request);
    MessageDialog dialog(request);
    return static_cast<std::int16_t>(dialog.exec());
}

InputBoxAnswer ShowInputDialog(const InputBoxRequest& request) {
    InputDialog dialog(request);
    const int result = dialog.exec();
    return InputBoxAnswer{static_cast<std::int16_t>(result),
                          QStringToScreen(dialog.Edit()->text())};
}

void InstallMessageDialogs() {
    MessageBoxCalls.messageBox = ShowMessageDialog;
    MessageBoxCalls.inputBox = ShowInputDialog;
    BeepCalls.beep = [](std::uint32_t, std::uint32_t) { QApplication::beep(); };
}

}  // namespace kavlen

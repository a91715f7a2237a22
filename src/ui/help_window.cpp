/*
 * Shows help topics in a reusable window. ShowHelpTopic checks that the file exists and passes the
 * context number to the window, which reopens the file if needed, asks HelpFile for the topic and
 * gives the browser a "chm:" address. The browser then calls loadResource for the page and what it
 * refers to, and that reads from the window's HelpFile. Clicked links go through FollowLink, which
 * either moves within the file or hands the address to the desktop.
 */
#include "ui/help_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QStringDecoder>
#include <QTextDocument>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <algorithm>
#include <cctype>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// Set by Instance and cleared by the window's destructor, so a later Instance call makes a new
// window in place of using a dead pointer.
THelpWindow* theWindow = nullptr;

// Joins modification time in nanoseconds and size into one number that is compared for equality
// only. The value -1 means that the file could not be examined.
std::int64_t StampOf(const std::string& hostPath) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec +
           st.st_size;
}

QUrl TopicUrl(const std::string& topic) {
    QUrl url;
    url.setScheme(QStringLiteral("chm"));
    // "/sklady/sklad.htm#nazev" becomes the path "/sklady/sklad.htm" and the fragment "nazev".
    // Left in the path, the "#" would be encoded as part of the object's name.
    const std::size_t hash = topic.find('#');
    url.setPath(QString::fromUtf8(topic.substr(0, hash)));
    if (hash != std::string::npos) url.setFragment(QString::fromUtf8(topic.substr(hash + 1)));
    return url;
}

// Looks only at the first 4096 bytes and lowers their case, so the name comes back in lower case:
// charset="Windows-1250" gives "windows-1250". Empty when no name is found.
std::string CharsetOf(const std::string& bytes) {
    std::string head = bytes.substr(0, 4096);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const std::size_t at = head.find("charset=");
    if (at == std::string::npos) return {};
    std::size_t i = at + 8;
    while (i < head.size() && (head[i] == '"' || head[i] == '\'' || head[i] == ' ')) ++i;
    std::string name;
    while (i < head.size() &&
           (std::isalnum(static_cast<unsigned char>(head[i])) || head[i] == '-' || head[i] == '_'))
        name += head[i++];
    return name;
}

}  // namespace

QString DecodeHelpPage(const std::string& bytes) {
    const std::string charset = CharsetOf(bytes);
    auto fromPage = [&bytes](int page) {
        const std::string utf8 = CodePageToUtf8(page, bytes);
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    };
    if (charset == "utf-8" || charset == "utf8")
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Searching for the number accepts several spellings, such as "windows-1250" and "cp1250". A
    // page that names no set is read the same way.
    if (charset.empty() || charset.find("1250") != std::string::npos) return fromPage(2);
    if (charset.find("852") != std::string::npos) return fromPage(1);
    QStringDecoder decoder(charset.c_str());
    if (decoder.isValid())
        return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A name that Qt has no decoder for is treated like a missing one, so the page still shows.
    return fromPage(2);
}

// Where the help file would go, as this computer names it.
std::string MissingHelpText(const std::string& hostPath) {
    return ("Nápověda není nainstalována. Soubor nápovědy patří sem: "_win).str() + hostPath;
}

// --- the browser

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("HelpBrowser"));
    // With this off, QTextBrowser only reports a click and does not load the address itself, which
    // leaves the choice to FollowLink.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::FollowLink);
}

void HelpBrowser::FollowLink(const QUrl& link) {
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(link);
        return;
    }
    // A bare "#name" moves within the shown page. The source stays as it was, so CurrentTopic does
    // not change.
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        scrollToAnchor(link.fragment());
        return;
    }
    if (!link.isRelative() && scheme != QLatin1String("chm"))
        return;  // nothing else is ours to open
    // A relative link starts from the shown page: "../uvod.htm" on "chm:/sklady/sklad.htm" leads
    // to "chm:/uvod.htm".
    setSource(source().resolved(link));
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (file_ == nullptr) return {};
    QUrl url = name;
    if (url.isRelative()) url = source().resolved(url);
    if (url.scheme() != QLatin1String("chm")) return {};
    // The path leaves out the fragment, so a topic with an anchor finds its page.
    const auto bytes = file_->ReadObject(url.path().toStdString());
    if (!bytes) return {};
    switch (type) {
        case QTextDocument::HtmlResource:
            return DecodeHelpPage(*bytes);
        case QTextDocument::ImageResource: {
            QImage image;
            image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                               static_cast<int>(bytes->size()));
            return image;
        }
        default:
            // Latin-1 maps each byte to one character, so the plain ASCII of a style sheet passes
            // unchanged.
            return QString::fromLatin1(bytes->data(), static_cast<qsizetype>(bytes->size()));
    }
}

// --- the window

THelpWindow::THelpWindow() : browser_(new HelpBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(ScreenToQString("Nápověda"_win));
    // Closing must just hide the window, because theWindow still points to it and the next help
    // call shows it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    // The browser keeps a pointer to the member; ShowContext reopens that same object, so the
    // pointer need not be set again.
    browser_->SetHelpFile(&file_);
    // Two thirds of the screen's free area, at its centre.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // A free area of 1920 by 1080 gives a window of 1280 by 720.
        const QSize size(area.width() * 2 / 3, area.height() * 2 / 3);
        setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
}

THelpWindow::~THelpWindow() {
    // A window made without Instance must not clear the pointer to the shared one.
    if (theWindow == this) theWindow = nullptr;
}

THelpWindow* THelpWindow::Instance() {
    if (theWindow == nullptr) theWindow = new THelpWindow;
    return theWindow;
}

THelpWindow* THelpWindow::Existing() {
    return theWindow;
}

std::string THelpWindow::CurrentTopic() const {
    const QUrl url = browser_->source();
    std::string topic = url.path().toStdString();
    if (url.hasFragment()) topic += "#" + url.fragment().toStdString();
    return topic;
}

bool THelpWindow::ShowContext(const std::string& hostPath, std::int32_t context) {
    const std::int64_t stamp = StampOf(hostPath);
    if (stamp < 0) return false;
    // A changed stamp makes a replaced help file load without a restart. The page and the history
    // go first, as they belong to the old contents. If Open fails, the file is left closed and the
    // next call tries again.
    if (!file_.IsOpen() || file_.HostPath() != hostPath || stamp != fileStamp_) {
        browser_->clear();
        browser_->clearHistory();
        if (!file_.Open(hostPath)) return false;
        fileStamp_ = stamp;
    }
    const std::string topic = file_.TopicOfContext(context);
    // Empty means that the file opened but holds no page to show.
    if (topic.empty()) return false;
    browser_->setSource(TopicUrl(topic), QTextDocument::HtmlResource);
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? ScreenToQString("Nápověda"_win) : title);
    // Modal above a modal dialog, so that it can be read and closed there.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != wanted) {
        // Qt applies a new modality to a visible window only after it is hidden and shown again.
        hide();
        setWindowModality(wanted);
    }
    show();
    raise();
    activateWindow();
    return true;
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier) {
        browser_->backward();
        return;
    }
    if (event->key() == Qt::Key_Right && event->modifiers() == Qt::AltModifier) {
        browser_->forward();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ShowHelpTopic(const std::string& hostPath, const std::string& shownName,
                   std::int32_t context) {
    // Checked before the window is made, so a missing file gets its own message that says where it
    // belongs.
    if (StampOf(hostPath) < 0) {
        MessageBoxCz(MissingHelpText(hostPath), kWarningBox, kButtonOk, 0);
        return false;
    }
    // This failure also covers a file that opens but has no page.
    if (!THelpWindow::Instance()->ShowContext(hostPath, context)) {
        MessageBoxCz(("Soubor nápovědy "_win).str() + shownName + " nelze přečíst."_win.str(),
                     kWarningBox, kButtonOk, 0);
        return false;
    }
    return true;
}

}  // namespace kavlen

#include "platform/ui/native_message_box.h"

#include "platform/ui/cursor.h"
#include "platform/ui/window_placement.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

using namespace platform;

// QMessageBox gives the close command the answer of its escape button. This
// form remembers that the close command was used, so that it can answer None
// instead. Button clicks and Esc close the box without a close event reaching
// closeEvent, so they are not mistaken for it.
class MessageForm : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool closedByCommand() const { return m_closedByCommand; }

protected:
    // The toolkit places a parentless box by a guess at the frame's size,
    // which leaves it off the centre with or without a window manager.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // sizes the box to its text
        CentreFrameOnScreen(*this);
    }

    void closeEvent(QCloseEvent* event) override
    {
        m_closedByCommand = true;
        QMessageBox::closeEvent(event);
    }

private:
    bool m_closedByCommand = false;
};

QString captionFor(const MessageRequest& request)
{
    switch (request.kind) {
    case MessageKind::Warning:
        return QStringLiteral("警告");
    case MessageKind::Information:
        return QStringLiteral("情報");
    case MessageKind::Plain:
    case MessageKind::Error:
        break;
    }
    return QString::fromStdString(request.caption);
}

QMessageBox::Icon iconFor(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

// A lone carriage return would show as a box in a plain-text label.
QString displayText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

MessageAnswer runForm(const MessageRequest& request)
{
    MessageForm form;
    form.setWindowTitle(captionFor(request));
    form.setIcon(iconFor(request.kind));
    form.setTextFormat(Qt::PlainText);
    form.setText(displayText(request.text));
    form.setWindowModality(Qt::ApplicationModal);

    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    switch (request.kind) {
    case MessageKind::Warning:
        yes = form.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        no = form.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
        form.setDefaultButton(yes);
        form.setEscapeButton(no);
        break;
    case MessageKind::Information:
        yes = form.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
        form.setDefaultButton(yes);
        form.setEscapeButton(yes);
        break;
    case MessageKind::Plain:
    case MessageKind::Error:
        ok = form.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        form.setDefaultButton(ok);
        form.setEscapeButton(ok);
        break;
    }

    // The saver hides the cursor; the box must be answerable with the pointer.
    const ScopedCursorShown cursorShown;
    form.exec();
    if (form.closedByCommand())
        return MessageAnswer::None;
    QAbstractButton* clicked = form.clickedButton();
    if (clicked == nullptr)
        return MessageAnswer::None;
    if (clicked == yes)
        return MessageAnswer::Yes;
    if (clicked == no)
        return MessageAnswer::No;
    return MessageAnswer::Ok;
}

} // namespace

namespace platform {

MessageAnswer ShowNativeMessage(const MessageRequest& request) { return runForm(request); }

} // namespace platform

#include "platform/ui/native_message_box.h"

#include "platform/ui/window_placement.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {

using namespace platform;

// QMessageBox gives the close command the answer of its escape button. This
// box remembers that the close command was used, so that it can answer None
// instead. Button clicks and Esc close the box without a close event reaching
// closeEvent, so they are not mistaken for it.
class CloseAwareBox : public QMessageBox {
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

QMessageBox::Icon iconFor(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The role places the button where the desktop's style puts buttons of its kind.
QMessageBox::ButtonRole roleFor(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Yes:
        return QMessageBox::YesRole;
    case MessageAnswer::No:
        return QMessageBox::NoRole;
    case MessageAnswer::Ok:
    case MessageAnswer::None:
        break;
    }
    return QMessageBox::AcceptRole;
}

// A lone carriage return would show as a box in a plain-text label.
QString displayText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

MessageAnswer runForm(const MessageForm& description)
{
    CloseAwareBox form;
    form.setWindowTitle(QString::fromStdString(description.caption));
    form.setIcon(iconFor(description.icon));
    form.setTextFormat(Qt::PlainText);
    form.setText(displayText(description.text));
    form.setWindowModality(Qt::ApplicationModal);

    std::vector<QPushButton*> buttons;
    for (const MessageButton& button : description.buttons)
        buttons.push_back(form.addButton(QString::fromUtf8(button.text), roleFor(button.answer)));
    form.setDefaultButton(buttons.at(description.defaultButton));
    form.setEscapeButton(buttons.at(description.escapeButton));

    form.exec();
    if (form.closedByCommand())
        return MessageAnswer::None;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (form.clickedButton() == buttons[i])
            return description.buttons[i].answer;
    }
    return MessageAnswer::None;
}

} // namespace

namespace platform {

MessageAnswer ShowNativeMessage(const MessageForm& form) { return runForm(form); }

} // namespace platform

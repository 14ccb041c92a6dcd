/*
 * Every message box of the program goes through showMessage. A file-level pointer names the newest
 * MessageRecorder; while it is set, messages go to that recorder and no box opens. Each recorder
 * saves the previous pointer and restores it on destruction, so recorders must end in the reverse
 * order of their creation.
 */
#include "message_service.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

MessageRecorder *currentRecorder = nullptr;

// The final return covers values outside the enumeration.
QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// "\r\n" must be replaced before single "\r", or each CR LF pair would become two line breaks.
// Example: "a\r\nb\rc" gives "a\nb\nc".
QString messageScreenText(const QString &text)
{
    QString screen = text;
    screen.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    screen.replace(u'\r', u'\n');
    return screen;
}

MessageAnswer showMessage(QWidget *owner, const QString &caption, const QString &text, MessageIcon icon,
                          MessageButtons buttons)
{
    // The recorder answers before any widget is touched, so tests need no window.
    if (currentRecorder)
        return currentRecorder->record(MessageRecord{owner, caption, text, icon, buttons});

    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(boxIcon(icon), caption, messageScreenText(text), QMessageBox::NoButton, owner);
    // Plain text keeps characters such as '<' in a message from being read as markup.
    box.setTextFormat(Qt::PlainText);
    if (buttons == MessageButtons::YesNo) {
        QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.exec();
        // Any way of closing the box other than the Yes button counts as No.
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    if (buttons == MessageButtons::YesNoCancel) {
        QPushButton *yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        QPushButton *cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel);
        box.exec();
        // Esc, or closing the box, selects the escape button and so gives Cancel.
        return box.clickedButton() == yes  ? MessageAnswer::Yes
               : box.clickedButton() == no ? MessageAnswer::No
                                           : MessageAnswer::Cancel;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

void showAtencao(QWidget *owner, const QString &text)
{
    showMessage(owner, QStringLiteral("Atenção"), text);
}

bool askYesNo(QWidget *owner, const QString &caption, const QString &text)
{
    return showMessage(owner, caption, text, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

MessageAnswer askYesNoCancel(QWidget *owner, const QString &caption, const QString &text)
{
    return showMessage(owner, caption, text, MessageIcon::Question, MessageButtons::YesNoCancel);
}

MessageRecorder::MessageRecorder() : m_previous(currentRecorder)
{
    currentRecorder = this;
}

MessageRecorder::~MessageRecorder()
{
    currentRecorder = m_previous;
}

// Ok-only messages are answered Ok without using a queued answer; a question takes the oldest
// queued answer, or the default answer when the queue is empty.
MessageAnswer MessageRecorder::record(MessageRecord message)
{
    const bool question = message.buttons != MessageButtons::Ok;
    m_messages.append(std::move(message));
    if (!question)
        return MessageAnswer::Ok;
    return m_answers.isEmpty() ? m_defaultAnswer : m_answers.takeFirst();
}

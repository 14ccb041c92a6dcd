#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// The one way the program shows a message box. Every message (caption, text,
// icon, buttons, owner) passes through showMessage(), so a test can install a
// MessageRecorder that captures the messages and answers the questions instead
// of opening boxes.
//
// Texts use "\r" (one CR) or "\r\n" as line breaks; both become one line
// break on screen.

enum class MessageIcon { Information, Warning, Error, Question, None };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageRecord {
    QPointer<QWidget> owner;   // may be null
    QString caption;
    QString text;              // as given, "\r" kept
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

// Shows a modal message box owned by `owner` (null: the active window) and
// returns the button pressed (Ok for a box with one OK button).
MessageAnswer showMessage(QWidget *owner, const QString &caption, const QString &text,
                          MessageIcon icon = MessageIcon::Information, MessageButtons buttons = MessageButtons::Ok);

// The usual message of the program: caption "Atenção", information icon, OK.
void showAtencao(QWidget *owner, const QString &text);

// A Yes/No question with the question icon; true for Yes.
bool askYesNo(QWidget *owner, const QString &caption, const QString &text);

// A Yes/No question with a third button, "Cancelar", for questions whose No
// gives up the user's work: Esc and the box's close button mean Cancelar.
MessageAnswer askYesNoCancel(QWidget *owner, const QString &caption, const QString &text);

// The text as the box shows it: "\r\n" and "\r" become "\n".
QString messageScreenText(const QString &text);

// While alive, every message is recorded here instead of shown; questions get
// the queued answers in order, then the default answer (Yes unless changed).
// Recorders nest: the newest one captures. Use on the user-interface thread.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    const QList<MessageRecord> &messages() const { return m_messages; }
    int count() const { return int(m_messages.size()); }
    // The last message recorded; an empty record when there is none.
    MessageRecord last() const { return m_messages.isEmpty() ? MessageRecord{} : m_messages.last(); }
    void clear() { m_messages.clear(); }

    void queueAnswer(MessageAnswer answer) { m_answers.append(answer); }
    void setDefaultAnswer(MessageAnswer answer) { m_defaultAnswer = answer; }

private:
    friend MessageAnswer showMessage(QWidget *, const QString &, const QString &, MessageIcon, MessageButtons);
    MessageAnswer record(MessageRecord message);

    QList<MessageRecord> m_messages;
    QList<MessageAnswer> m_answers;
    MessageAnswer m_defaultAnswer = MessageAnswer::Yes;
    MessageRecorder *m_previous = nullptr;
};

/*
 * Checks the message service in two modes. While a MessageRecorder is alive, each message is
 * captured with its owner, caption, text, icon and buttons, and each question is answered by the
 * recorder. With no recorder, showMessage opens a real QMessageBox, which the last test reads and
 * answers from a zero-delay timer.
 */
#include "app/message_service.h"

#include "app/qt_print.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(MessageService, CarriageReturnsBecomeLineBreaks)
{
    // A lone CR turns into one line break and a CR LF pair into just one. So the two CRs after b
    // give an empty line, while the pair before d gives none.
    EXPECT_EQ(QStringLiteral("a\nb\n\nc\nd"), messageScreenText(QStringLiteral("a\rb\r\rc\r\nd")));
}

TEST(MessageService, RecorderCapturesMessagesAndAnswersQuestions)
{
    QWidget owner;
    MessageRecorder recorder;
    // The queued No answers the first question. Once the queue is empty the second question gets
    // the recorder's default, which makes askYesNo return true until setDefaultAnswer changes it.
    recorder.queueAnswer(MessageAnswer::No);

    showAtencao(&owner, QStringLiteral("Arquivos Gerados Com Sucesso!"));
    EXPECT_FALSE(askYesNo(nullptr, QStringLiteral("Confirmação"), QStringLiteral("Salvar as alterações?")));
    EXPECT_TRUE(askYesNo(nullptr, QStringLiteral("Confirmação"), QStringLiteral("Salvar as alterações?")));
    recorder.setDefaultAnswer(MessageAnswer::No);
    EXPECT_EQ(MessageAnswer::No, showMessage(nullptr, QStringLiteral("c"), QStringLiteral("t"), MessageIcon::Question,
                                             MessageButtons::YesNo));

    ASSERT_EQ(4, recorder.count());
    const MessageRecord &first = recorder.messages()[0];
    EXPECT_EQ(&owner, first.owner.data());
    EXPECT_EQ(QStringLiteral("Atenção"), first.caption);
    EXPECT_EQ(QStringLiteral("Arquivos Gerados Com Sucesso!"), first.text);
    EXPECT_EQ(MessageIcon::Information, first.icon);
    EXPECT_EQ(MessageButtons::Ok, first.buttons);
    EXPECT_EQ(MessageIcon::Question, recorder.messages()[1].icon);
    EXPECT_EQ(MessageButtons::YesNo, recorder.messages()[1].buttons);
}

TEST(MessageService, RecordersNest)
{
    MessageRecorder outer;
    {
        MessageRecorder inner;
        showAtencao(nullptr, QStringLiteral("dentro"));
        EXPECT_EQ(1, inner.count());
    }
    showAtencao(nullptr, QStringLiteral("fora"));
    // While inner existed it took the message, so outer counts only the one shown after inner's
    // scope closed.
    ASSERT_EQ(1, outer.count());
    EXPECT_EQ(QStringLiteral("fora"), outer.last().text);
}

// Without a recorder a real modal box opens; read it and press a button.
TEST(MessageService, ShowsARealBoxWithoutRecorder)
{
    QString seenText, seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QStringList buttons;
    auto answer = [&](const QString &press) {
        // Queued with zero delay, this runs only once showMessage's box is spinning its own modal
        // loop, so activeModalWidget is that box. It records what the box shows, then clicks the
        // button whose text equals press exactly, ampersand included.
        QTimer::singleShot(0, [&, press] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, box);
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            buttons.clear();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == press)
                    b->click();
        });
    };

    answer(QStringLiteral("&Não"));
    EXPECT_EQ(MessageAnswer::No, showMessage(nullptr, QStringLiteral("Confirmação"), QStringLiteral("linha 1\rlinha 2"),
                                             MessageIcon::Question, MessageButtons::YesNo));
    EXPECT_EQ(QStringLiteral("linha 1\nlinha 2"), seenText);
    EXPECT_EQ(QStringLiteral("Confirmação"), seenTitle);
    EXPECT_EQ(QMessageBox::Question, seenIcon);
    EXPECT_EQ(2, buttons.size());
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Sim")));

    answer(QStringLiteral("OK"));
    QTimer::singleShot(0, [] {});
    EXPECT_EQ(MessageAnswer::Ok, showMessage(nullptr, QStringLiteral("Erro na Base de Dados"), QStringLiteral("x\r\ny"),
                                             MessageIcon::Error));
    EXPECT_EQ(QStringLiteral("x\ny"), seenText);
    EXPECT_EQ(QMessageBox::Critical, seenIcon);
    EXPECT_EQ(1, buttons.size());
}

} // namespace

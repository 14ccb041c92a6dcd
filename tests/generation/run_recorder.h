#pragma once

#include "generation/run/run_user.h"

#include "db/mem_table.h"

#include <QString>
#include <QStringList>

#include <functional>

// A RunUser that writes down what the run shows, in order, and checks the
// rules every run keeps (wait window paired, bars within their maximum).
class RunRecorder : public RunUser {
public:
    struct Message {
        QString kind;   // "message", "catalogue", "warning"
        QString text;
        FocusField focus = FocusField::None;
    };
    struct Status {
        QString caption;
        EntryState state;   // the last CONDICAO given to the entry
        int lines = -1;  // -1 until the entry is completed
        int errors = 0;  // the "Erros" column
    };
    struct Finding {
        QString problem;
        QString solution;
    };

    QVector<Message> messages;
    QVector<Status> statuses;
    QVector<Finding> findings;
    QStringList filesWritten;
    QStringList notPublished;   // texts of filesNotPublished
    // Called as each status entry opens: a test throws here to stop the run
    // at that point.
    std::function<void(const QString &caption)> onEntry;
    // Called as each message, warning or missing-catalogue message is shown,
    // while it would wait.
    std::function<void(const QString &text)> onMessage;
    QStringList statusTexts;
    int started = 0;
    int finished = 0;
    int waitDepth = 0;
    int maxWaitDepth = 0;
    int waitShown = 0;
    int reports = 0;
    int processEventsCalls = 0;
    int partMax = 0, totalMax = 0, partPos = 0, totalPos = 0;
    int maxTotalPos = 0;
    bool barAboveMaximum = false;
    bool clearedStatus = false;
    // What the bars and the status text showed when runFinished came.
    int partPosAtFinish = -1, totalPosAtFinish = -1;
    QString statusTextAtFinish = QStringLiteral("?");

    QStringList messageTexts() const
    {
        QStringList out;
        for (const Message &m : messages)
            out << m.text;
        return out;
    }

    void runStarted() override { ++started; }
    void runFinished() override
    {
        ++finished;
        partPosAtFinish = partPos;
        totalPosAtFinish = totalPos;
        statusTextAtFinish = statusTexts.isEmpty() ? QString() : statusTexts.last();
    }
    void message(const QString &text, FocusField focus) override
    {
        messages.push_back({"message", text, focus});
        if (onMessage)
            onMessage(text);
    }
    void catalogueMissing(const QString &text) override
    {
        messages.push_back({"catalogue", text, FocusField::None});
        if (onMessage)
            onMessage(text);
    }
    void valueFileWarning(const QString &text) override
    {
        messages.push_back({"warning", text, FocusField::None});
        if (onMessage)
            onMessage(text);
    }
    void clearStatus() override
    {
        statuses.clear();
        clearedStatus = true;
    }
    void ESCREVE_ESTATUS(const QString &ARQ, EntryState CONDICAO, int QuantasLin, int Erros) override
    {
        if (CONDICAO == EntryState::BeingFilled) {
            statuses.push_back({ARQ, CONDICAO, -1});
            if (onEntry)
                onEntry(ARQ);
        } else if (!statuses.isEmpty()) {
            statuses.last().state = CONDICAO;
            if (CONDICAO != EntryState::NothingFound) {
                statuses.last().lines = QuantasLin;
                statuses.last().errors = Erros;
            }
        }
    }
    void reportFinding(const QString &problem, const QString &solution) override
    {
        findings.push_back({problem, solution});
    }
    void setProgressMaximum(ProgressBar bar, int maximum) override
    {
        (bar == ProgressBar::GParte ? partMax : totalMax) = maximum;
    }
    void setProgressPosition(ProgressBar bar, int position) override
    {
        if (bar == ProgressBar::GParte) {
            partPos = position;
            barAboveMaximum = barAboveMaximum || position > partMax;
        } else {
            totalPos = position;
            maxTotalPos = std::max(maxTotalPos, position);
            barAboveMaximum = barAboveMaximum || position > totalMax;
        }
    }
    void setStatusText(const QString &text) override { statusTexts << text; }
    void showWait() override
    {
        ++waitShown;
        maxWaitDepth = std::max(maxWaitDepth, ++waitDepth);
    }
    void hideWait() override { --waitDepth; }
    void processEvents() override { ++processEventsCalls; }
    void fileWritten(const QString &path) override { filesWritten << path; }
    void filesNotPublished(const QString &text) override { notPublished << text; }
    void showReport(const MemTable &, const MemTable &, const MemTable &) override { ++reports; }
};

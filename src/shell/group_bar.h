#pragma once

#include <QList>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

// One group of a GroupBar: a header that opens and closes it, and a body that
// holds large buttons.
class GroupBarGroup : public QWidget {
    Q_OBJECT
public:
    explicit GroupBarGroup(const QString &caption, QWidget *parent = nullptr);

    QString caption() const;
    void addItem(QWidget *item);
    bool isOpen() const;
    void setOpen(bool open);

signals:
    void headerClicked(GroupBarGroup *group);

private:
    QToolButton *m_header;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
};

// The side bar's stack of groups. In exclusive mode opening one group closes
// the others.
class GroupBar : public QWidget {
    Q_OBJECT
public:
    explicit GroupBar(QWidget *parent = nullptr);

    void addGroup(GroupBarGroup *group);
    QList<GroupBarGroup *> groups() const { return m_groups; }
    bool isExclusive() const { return m_exclusive; }
    void setExclusive(bool exclusive) { m_exclusive = exclusive; }

private:
    void onHeaderClicked(GroupBarGroup *group);

    QVBoxLayout *m_layout;
    QList<GroupBarGroup *> m_groups;
    bool m_exclusive = true;
};

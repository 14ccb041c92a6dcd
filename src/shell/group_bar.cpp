/*
 * Builds a collapsible side bar. Each GroupBarGroup is a checkable header button over a body
 * widget, and the body's hidden state is the group's open state. GroupBar stacks the groups above
 * a stretch. A header click only emits headerClicked; the bar then toggles that group and, in
 * exclusive mode, closes the others when it opens.
 */
#include "group_bar.h"

#include <QToolButton>
#include <QVBoxLayout>

GroupBarGroup::GroupBarGroup(const QString &caption, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QToolButton(this);
    m_header->setObjectName(QStringLiteral("groupHeader"));
    m_header->setText(caption);
    m_header->setCheckable(true);
    m_header->setChecked(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setFixedHeight(24);
    m_header->setCursor(Qt::PointingHandCursor);
    // Reached with Tab, opened and closed with Space or Enter; a click leaves
    // the focus where it was.
    m_header->setFocusPolicy(Qt::TabFocus);
    m_header->setProperty("Tag", 99);
    layout->addWidget(m_header);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("groupBody"));
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(1, 6, 1, 6);
    m_bodyLayout->setSpacing(6);
    layout->addWidget(m_body);

    connect(m_header, &QToolButton::clicked, this, [this] {
        // The bar decides what opens; keep the header showing the real state.
        m_header->setChecked(isOpen());
        emit headerClicked(this);
    });
}

QString GroupBarGroup::caption() const
{
    return m_header->text();
}

void GroupBarGroup::addItem(QWidget *item)
{
    m_bodyLayout->addWidget(item, 0, Qt::AlignHCenter);
}

bool GroupBarGroup::isOpen() const
{
    // Uses isHidden rather than isVisible, so the open state holds even while the group or its
    // window is not shown.
    return !m_body->isHidden();
}

void GroupBarGroup::setOpen(bool open)
{
    m_body->setHidden(!open);
    m_header->setChecked(open);
}

GroupBar::GroupBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(4);
    m_layout->addStretch(1);
}

void GroupBar::addGroup(GroupBarGroup *group)
{
    group->setParent(this);
    // count() - 1 is the stretch added in the constructor. Inserting before it keeps the groups
    // packed at the top, in the order added.
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_groups.append(group);
    connect(group, &GroupBarGroup::headerClicked, this, &GroupBar::onHeaderClicked);
}

void GroupBar::onHeaderClicked(GroupBarGroup *group)
{
    const bool open = !group->isOpen();
    group->setOpen(open);
    // Closing a group never opens another, so all groups may be closed at once.
    if (open && m_exclusive) {
        for (GroupBarGroup *other : std::as_const(m_groups))
            if (other != group)
                other->setOpen(false);
    }
}

#pragma once

#include <QMdiArea>

// The main window's MDI area: a soft teal backdrop with the program's mark
// drawn faintly in the middle while no child covers it.
class ShellMdiArea : public QMdiArea {
    Q_OBJECT
public:
    explicit ShellMdiArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

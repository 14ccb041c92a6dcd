#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;

// The help of the "Versão do SIOPS" field (frmHelp, "Ajuda"): a picture
// showing where the SIOPS collector shows its version.
class TfrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget *parent = nullptr);

    QLabel *Image1;

    // The picture, drawn by the program.
    static QPixmap picture();
};

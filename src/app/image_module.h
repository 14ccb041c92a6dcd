#pragma once

#include <QIcon>
#include <QList>
#include <QObject>

// The shared icon lists (DMImg) that toolbars and buttons of the windows
// take their pictures from. Filled once at creation; no behaviour.
class TDMImg : public QObject {
    Q_OBJECT
public:
    explicit TDMImg(QObject *parent = nullptr);

    // The image module of this application; null before start-up made it.
    static TDMImg *instance();

    QList<QIcon> Img16x16;
    QList<QIcon> Img24x24;
    QList<QIcon> ImgGeral26x26;
    QList<QIcon> ImgCadastro26x26;
    QList<QIcon> ImgGeral32x32;
    QList<QIcon> ImgGeral48x48;
};

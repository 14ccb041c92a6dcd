#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

// The "Aguarde..." window that long operations show (frmAguardeVista): a
// borderless 400 x 100 window centred on the screen. Create it, show it, do
// the work, destroy it. The newest one is the current wait window until it
// is destroyed. While shown, the application shows the wait cursor.
class TfrmAguardeVista : public QWidget {
    Q_OBJECT
    // 99 asks for the progress bar (shown only when its maximum is above 1).
    Q_PROPERTY(int Tag READ tag WRITE setTag)
public:
    explicit TfrmAguardeVista(QWidget *parent = nullptr);
    ~TfrmAguardeVista() override;

    // The current wait window; null when the last one was destroyed.
    static TfrmAguardeVista *current();

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Showing also lets pending events run once, so the window is painted
    // before the caller's work blocks the thread.
    void setVisible(bool visible) override;

    // A widget the window must not cover while shown (the run's status
    // list): it then sits just above it, centred on it, instead of in the
    // middle of the screen.
    void setKeepClearOf(QWidget *widget) { m_keepClearOf = widget; }

    QLabel *Img;
    QLabel *Image1;
    QLabel *lblCaption;
    QLabel *Lmens1;
    QProgressBar *Progress;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void restoreCursor();
    // Centred on the screen, or beside the widget to keep clear of.
    void place();

    int m_tag = 0;
    bool m_cursorSet = false;
    QPointer<QWidget> m_keepClearOf;
    static QPointer<TfrmAguardeVista> s_current;
};

// Shows a fresh wait window for the life of a block and destroys it at the
// end, also when the block throws:
//     WaitWindowScope wait(this, "Gerando receitas...");
//     WaitWindowScope wait(this, "Lendo contas...", rows);   // with progress bar
class WaitWindowScope {
public:
    // progressMaximum > 0 asks for the progress bar (Tag 99), range 0..max;
    // keepClearOf, a widget the window must not cover (setKeepClearOf).
    explicit WaitWindowScope(QWidget *parent = nullptr, const QString &message = QString(), int progressMaximum = 0,
                             QWidget *keepClearOf = nullptr);
    ~WaitWindowScope();
    WaitWindowScope(const WaitWindowScope &) = delete;
    WaitWindowScope &operator=(const WaitWindowScope &) = delete;

    TfrmAguardeVista *window() const { return m_window; }
    // The message line, painted at once.
    void setMessage(const QString &message);
    // Progress bar position, painted at once.
    void setProgress(int value);
    void stepProgress();

private:
    QPointer<TfrmAguardeVista> m_window;
};

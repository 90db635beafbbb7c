#pragma once

// frmResult: the log window. It shows the compile log of the target file with
// the verdict of the run, its compiler messages marked, and is only hidden
// when closed until the program ends (in command mode closing it ends the
// program). Enter or a double click on a message opens the editor there.

#include <functional>

#include <QWidget>

#include "storage/app_state.h"
#include "ui/log/log_text_box.h"
#include "view/log_window_rules.h"

class QLabel;

namespace kirvo {

class frmResult : public QWidget {
    Q_OBJECT

public:
    // unloadAll runs when the window is closed in command mode.
    frmResult(AppState& state, std::function<void()> unloadAll, QWidget* parent = nullptr);

    // Leave: the window shows without taking the keyboard from the program
    // the user works in, and stays behind it when it showed already.
    enum class Focus { Take, Leave };
    // Fills the text for status 0, 1 or 2 and shows the window; Take brings
    // it forward.
    void ShowResult(int status, Focus focus = Focus::Take);
    // While the window shows: the log alone again, the window left where it is.
    void refresh();
    // The window a first showing goes beside (the launcher).
    void setNeighbour(const QWidget* neighbour) { neighbour_ = neighbour; }

    LogTextBox* txtText = nullptr;
    // What opening the editor at a message could not do; hidden when empty.
    QLabel* lblStatus = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    void Form_Deactivate();
    // True when the key was used and must go no further.
    bool Form_KeyDown(QKeyEvent* e);
    void apply(LogWindowAction action, const WindowRect& placed = {}, std::size_t line = 0);
    // The text of a result, its first error (else warning) selected.
    void fill(int status);
    void openEditor(std::size_t line);

    AppState& state_;
    LogWindowRules rules_;
    std::function<void()> unloadAll_;
    const QWidget* neighbour_ = nullptr;
};

}  // namespace kirvo

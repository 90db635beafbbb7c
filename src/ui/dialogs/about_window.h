#pragma once

// frmAbout: the program's name, version and build, a link to its distribution
// page and, on demand, the list of keyboard shortcuts. Created once; closing
// it only hides it until the program ends.

#include <array>

#include <QWidget>

#include "storage/app_state.h"
#include "view/about_rules.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kirvo {

class frmAbout : public QWidget {
    Q_OBJECT

public:
    explicit frmAbout(AppState& state, QWidget* parent = nullptr);

    // Fills the shortcut list in the current language and shows the window
    // as it was left.
    void ShowAbout();
    // Every text again, for a switch of the language.
    void ChangeLang();

    const AboutRules& rules() const { return rules_; }

    QLabel* imgImage = nullptr;
    std::array<QLabel*, 4> lblLabel{};
    QLabel* lblLabel2 = nullptr;
    std::array<QPushButton*, 2> cmdCommand{};
    QPlainTextEdit* txtText = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void cmdCommand_Click(int index);
    void lblLabel2_Click();
    // True when the key was used and must go no further.
    bool Form_KeyDown(QKeyEvent* e);
    // The size rule: the window keeps the size of its state.
    void Form_Resize();
    void paintLink();
    void place(QWidget* control, int left, int top, int width, int height) const;

    AppState& state_;
    AboutRules rules_;
};

}  // namespace kirvo

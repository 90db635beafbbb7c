#pragma once

// frmConfig: the configuration window. Its pages show the records of
// config/config_values.h; the frame's rules (pages, keys, closing, position)
// are config/config_window_frame.h. Created hidden with the launcher and
// only hidden when closed, until the program ends.

#include <array>
#include <string>
#include <vector>

#include <QWidget>

#include "config/config_values.h"
#include "config/config_window_frame.h"
#include "storage/app_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace kirvo {

class frmConfig : public QWidget {
    Q_OBJECT

public:
    explicit frmConfig(AppState& state, QWidget* parent = nullptr);

    // Shows page tab - 1 (1 to 5), or the page last shown (0), in front.
    void ShowConfig(int tab);
    // Every caption in the current language.
    void ChangeLangConfig();
    // The selector's configurations, and the row of the current one (-1 for
    // none: the selector is then left without a selection).
    void showConfigurationNames(const std::vector<std::string>& names, int currentRow);

    // What the fields show, and putting values into them.
    config::ConfigWindowValues shownValues() const;
    void showValues(const config::ConfigWindowValues& values);

    const config::ConfigWindowFrame& frame() const { return frame_; }

    // The controls, by the indexes their captions and roles are known by.
    QTabBar* TabStrip1 = nullptr;
    QStackedWidget* pages = nullptr;
    std::array<QWidget*, config::kConfigPages> fraConfig{};
    QWidget* fraSetName = nullptr;
    std::array<QPushButton*, 20> cmdCommand{};
    std::array<QCheckBox*, 13> chkCheck{};
    std::array<QCheckBox*, config::kLauncherOptions> chkOption{};
    std::array<QGroupBox*, 8> fraParts{};
    std::array<QLabel*, 16> lblLabel{};
    std::array<QLineEdit*, 10> txtText{};
    std::array<QComboBox*, 7> cboCombo{};
    std::array<QPlainTextEdit*, 2> txtScript{};
    std::array<QListWidget*, 2> List1{};
    std::array<QRadioButton*, 2> optLanguage{};
    QLabel* lblInformation = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void createControls();
    QWidget* basicPage();
    QWidget* compilePage();
    QWidget* scriptPage();
    QWidget* frontendPage();
    QWidget* filterPage();
    void ViewChangePage(int page);
    void HideConfig();
    void refillWindowStates();
    // Enter and Esc in the fields and check boxes.
    bool KeyDownCommand(int keyCode);

    AppState& state_;
    config::ConfigWindowFrame frame_;
    // The records behind the two lists; row r is item r.
    std::vector<config::ExternalProgramItem> externalPrograms_;
    std::vector<config::FilterItem> filters_;
};

}  // namespace kirvo

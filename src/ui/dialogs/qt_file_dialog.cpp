#include "ui/dialogs/qt_file_dialog.h"

#include <algorithm>

#include <QDir>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "ui/common/message_boxes.h"

namespace kirvo {
namespace {

// Its texts go through the dialog's own translation context (no Q_OBJECT
// here, so tr() is QFileDialog's), and so speak the dialog's language.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, const DialogOptions& options) : QFileDialog(parent), options_(options) {}

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        if (fileMode() == AnyFile && files.size() == 1 && !mayTake(QFileInfo(files.first()))) return;
        QFileDialog::accept();
    }

private:
    // False keeps the dialog open. An existing name goes on to the dialog's
    // own rules: a folder is opened, a file may need the overwrite prompt.
    bool mayTake(const QFileInfo& file) {
        if (file.exists()) return true;
        if (options_.pathMustExist && !file.absoluteDir().exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.")
                                     .arg(QDir::toNativeSeparators(file.absolutePath())));
            return false;
        }
        if (!options_.createPrompt) return true;
        return QMessageBox::question(this, windowTitle(),
                                     tr("%1 does not exist.\nDo you want to create it?").arg(file.fileName()),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    }

    DialogOptions options_;
};

// Shows only folders and executable files while the programs filter is the
// selected one: no wildcard tells a program on POSIX.
class ProgramsOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setActive(bool active) {
        if (active_ == active) return;
        active_ = active;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!active_ || files == nullptr) return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    bool active_ = false;
};

// The dialog shows the descriptions only; the wildcards go in parentheses
// behind them, where the dialog reads its patterns from.
QString nameFilter(const DialogFilter& filter) {
    if (filter.pattern == kProgramsPattern) return QString::fromStdString(filter.description) + " (*)";
    QStringList wildcards;
    for (const std::string& wildcard : filterWildcards(filter.pattern)) wildcards << QString::fromStdString(wildcard);
    return QString::fromStdString(filter.description) + " (" + wildcards.join(' ') + ")";
}

// A hidden owner (in the tray, say) owns no dialog, so the dialog still shows.
QWidget* ownerWindow(WindowHandle owner) {
    QWidget* widget = toWidget(owner);
    if (widget == nullptr) return nullptr;
    QWidget* window = widget->window();
    return window->isVisible() ? window : nullptr;
}

}  // namespace

DialogOutcome QtFileDialogRunner::run(const DialogRequest& request) {
    FileDialog dialog(ownerWindow(request.owner), request.options);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.options.overwritePrompt);
    // The widget has no read-only check box to hide.
    dialog.setWindowTitle(QString::fromStdString(request.title));
    dialog.setAcceptMode(request.kind == DialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.filters.empty()) {
        QStringList filters;
        for (const DialogFilter& filter : request.filters) filters << nameFilter(filter);
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(static_cast<int>(request.selectedFilter)));
        const auto programs = std::find_if(request.filters.begin(), request.filters.end(),
                                           [](const DialogFilter& f) { return f.pattern == kProgramsPattern; });
        if (programs != request.filters.end()) {
            auto* proxy = new ProgramsOnly(&dialog);
            dialog.setProxyModel(proxy);
            const QString description = QString::fromStdString(programs->description);
            const auto follow = [proxy, description, full = nameFilter(*programs)](const QString& selected) {
                proxy->setActive(selected == description || selected == full);
            };
            follow(filters.value(static_cast<int>(request.selectedFilter)));
            QObject::connect(&dialog, &QFileDialog::filterSelected, proxy, follow);
        }
    }
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    // A folder that is not there gives the current one, not the folder the
    // last dialog was left in.
    const QString folder = QString::fromStdString(request.initialFolder);
    dialog.setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath());
    if (!request.initialName.empty()) dialog.selectFile(QString::fromStdString(request.initialName));

    if (dialog.exec() != QDialog::Accepted) return DialogOutcome::cancelled();
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return DialogOutcome::failed(CDERR_DIALOGFAILURE);
    return DialogOutcome::confirmed(QDir::toNativeSeparators(files.first()).toStdString());
}

}  // namespace kirvo

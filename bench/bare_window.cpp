// The start anchor of bench/launcher_watch.py: a bare Qt main window with the
// launcher's widgets (a toolbar of seven buttons, an editable combo box in it,
// a status bar of two panels) and nothing else, built by the bench against
// the same Qt. Its title is its one argument.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bare window"));
    QToolBar* toolbar = window.addToolBar(QStringLiteral("toolbar"));
    for (int i = 1; i <= 7; ++i) toolbar->addAction(QStringLiteral("B%1").arg(i));
    auto* combo = new QComboBox(toolbar);
    combo->setEditable(true);
    combo->setMinimumWidth(160);
    toolbar->addWidget(combo);
    window.statusBar()->addWidget(new QLabel(QStringLiteral("panel 1")), 1);
    window.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("panel 2")));
    window.setCentralWidget(new QWidget(&window));
    window.show();
    return app.exec();
}

#pragma once

// One running instance per program folder. Every instance listens on a local
// socket named after its program folder; a second instance finds the first by
// connecting to it and can ask it to come forward.

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <string>

namespace kirvo {

class InstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit InstanceGuard(const std::string& programFolder, QObject* parent = nullptr);

    // True when another instance of this program folder is running. With
    // activate, that instance is asked to bring its window forward first.
    bool blnPrevInstance(bool activate);

    // Makes this process the one others find. False when the name could not
    // be taken (another instance got there first).
    bool listen();

    static QString serverNameFor(const std::string& programFolder);

signals:
    // Another instance asked this one to come forward.
    void activateRequested();

private:
    void onNewConnection();

    QString serverName_;
    QLocalServer server_;
};

}  // namespace kirvo

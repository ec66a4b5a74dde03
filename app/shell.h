#pragma once

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "reports/report.h"
#include "ui/forms.h"

namespace korvet {

class Form;

// The connection string of the command line (the arguments after the program name): the
// database name and the server inserted unchanged; without a server the built-in connection.
QString startupConnectionString(const QStringList& arguments);

// The message of a failed connection at start-up (caption "Ошибка!").
inline const QString kNoConnectionMessage = QStringLiteral("Подключение к БД отсутсвует!!!");
inline const QString kNoConnectionCaption = QStringLiteral("Ошибка!");

// Russian throughout: Qt's own translations, the Russian locale, the program's name.
void setupApplication(QApplication& app);

// The running client: the data module with the one connection and every window, created once
// at start-up and kept until the process ends.
class Shell : public QObject {
    Q_OBJECT
public:
    explicit Shell(QStringList arguments, const QString& connectionName = QStringLiteral("ADO_DB"));
    ~Shell() override;

    // Start-up: opens the connection, creates the journal and shows the login window. The
    // other windows follow in their order as soon as the login window has been drawn (and in
    // any case before an access code is checked), so that the login window is on screen
    // without waiting for them. False when the connection failed: the message has been shown,
    // no window exists and exitCode() tells the failure.
    bool start();
    // Creates the other windows now, when they do not exist yet.
    void createWindows();
    // Every window over a data module whose connection is already open, created in the order
    // of start-up, with the login window hidden: for tests and tools that work the windows
    // without logging in. The data module is not taken over.
    void createOver(TDataModule6& dataModule);

    Forms forms;

    // What happens when the end of the process is requested; by default the event loop ends.
    std::function<void(int exitCode)> onEnd = [](int code) { QCoreApplication::exit(code); };
    bool endIsRequested() const { return endRequested_; }
    int exitCode() const { return exitCode_; }

private:
    void end(int exitCode);
    template <class W>
    void create(W*& slot);
    // The printed layouts: objects with their queries, no window of their own.
    template <class L>
    void createLayout(L*& slot);

    QStringList arguments_;
    QString connectionName_;
    std::unique_ptr<TDataModule6> dataModule_;  // the data module start() made
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm23> form23_;
    std::vector<std::unique_ptr<Form>> windows_;  // the others, in the order of creation
    std::vector<std::unique_ptr<report::Layout>> layouts_;
    bool endRequested_ = false;
    bool windowsCreated_ = false;
    int exitCode_ = 0;
};

}  // namespace korvet

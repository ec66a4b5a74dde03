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

// The connection string of the command line (the arguments after the program name, without
// the option): the database name and the server inserted unchanged; without a server the
// built-in connection.
QString startupConnectionString(const QStringList& arguments);

// The command line: korvet [--import] [database [server]]. The option is read only as the first
// argument; what follows it is the database and the server, as without it.
inline const QString kImportOption = QStringLiteral("--import");
struct CommandLine {
    bool import = false;     // the import from the earlier database, right after the login
    QStringList connection;  // the database and the server
};
CommandLine parseCommandLine(const QStringList& arguments);

// The refusal of the import asked for on the command line, for a code other than the
// administrator's.
inline const QString kImportRefusedMessage =
    QStringLiteral("Импорт из прежней базы данных доступен только администратору.");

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
    //
    // With --import the journal, once shown after an accepted login, starts the hidden
    // "Импорт" at once for the administrator's code (its progress texts go to the standard
    // error, its failure to the standard error display); any other code is refused with
    // kImportRefusedMessage and the journal stays as usual. Either way importEnded follows.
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

signals:
    // The import asked for on the command line has ended: it ran to its commit (imported), or
    // it was refused or failed.
    void importEnded(bool imported);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void end(int exitCode);
    // The import of the command line, on the journal shown after the login.
    void startImport();
    template <class W>
    void create(W*& slot);
    // The printed layouts: objects with their queries, no window of their own.
    template <class L>
    void createLayout(L*& slot);

    CommandLine commandLine_;
    QString connectionName_;
    std::unique_ptr<TDataModule6> dataModule_;  // the data module start() made
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm23> form23_;
    std::vector<std::unique_ptr<Form>> windows_;  // the others, in the order of creation
    std::vector<std::unique_ptr<report::Layout>> layouts_;
    bool endRequested_ = false;
    bool windowsCreated_ = false;
    bool importStarted_ = false;
    int exitCode_ = 0;
};

}  // namespace korvet

#include "app/shell.h"

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <thread>

#include "app/login.h"
#include "app/tform23.h"
#include "data/datamodule.h"
#include "journal/tform1.h"
#include "journal/tform11.h"
#include "journal/tform134.h"
#include "journal/tform33.h"
#include "maintenance/tform24.h"
#include "maintenance/tform25.h"
#include "migration/import.h"
#include "reference/tform10.h"
#include "reference/tform132.h"
#include "reference/tform2.h"
#include "reference/tform22.h"
#include "reference/tform26.h"
#include "reference/tform29.h"
#include "reference/tform3.h"
#include "reference/tform4.h"
#include "reference/tform40.h"
#include "reference/tform41.h"
#include "reference/tform5.h"
#include "reference/tform7.h"
#include "reference/tform8.h"
#include "reference/tform9.h"
#include "reports/tform15.h"
#include "reports/tform16.h"
#include "reports/tform17.h"
#include "reports/tform18.h"
#include "reports/tform20.h"
#include "reports/tform21.h"
#include "timesheets/tform19.h"
#include "timesheets/tform27.h"
#include "timesheets/tform30.h"
#include "timesheets/tform31.h"
#include "ui/messages.h"

namespace korvet {

QString startupConnectionString(const QStringList& arguments) {
    const QString database = arguments.value(0);
    const QString server = arguments.value(1);
    if (server.isEmpty())
        return QString::fromUtf8(kDefaultConnectionString);
    return connectionString(database, server);
}

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine c;
    c.import = arguments.value(0) == kImportOption;
    c.connection = c.import ? arguments.mid(1) : arguments;
    return c;
}

void setupApplication(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* qtbase = new QTranslator(&app);
    if (qtbase->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtbase);
    // No display name: the platform would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("korvet"));
    // The login window decides when the process ends, not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
}

Shell::Shell(QStringList arguments, const QString& connectionName)
    : commandLine_(parseCommandLine(arguments)), connectionName_(connectionName) {}

Shell::~Shell() = default;

template <class W>
void Shell::create(W*& slot) {
    auto w = std::make_unique<W>(forms);
    slot = w.get();
    windows_.push_back(std::move(w));
}

template <class L>
void Shell::createLayout(L*& slot) {
    auto l = std::make_unique<L>(forms);
    slot = l.get();
    layouts_.push_back(std::move(l));
}

bool Shell::start() {
    dataModule_ = std::make_unique<TDataModule6>(connectionName_);
    forms.DataModule6 = dataModule_.get();
    dataModule_->ADO_DB.setConnectionString(startupConnectionString(commandLine_.connection));
    // The connection opens in a thread of its own while the login window and the journal are
    // built here; nothing uses the connection until it is open, and the login window shows only
    // then. (The driver's connection is made in that thread and used in this one after it ends:
    // an ODBC connection is not tied to a thread.)
    bool connected = true;
    // A jthread: it is joined also when building the windows throws.
    std::jthread connecting([this, &connected] {
        try {
            dataModule_->ADO_DB.open();
        } catch (const DbError&) {
            connected = false;
        }
    });
    // The journal's widgets are built after the login window is on screen (createWindows).
    form1_ = std::make_unique<TForm1>(forms, nullptr, TForm1::Widgets::Later);
    forms.Form1 = form1_.get();
    form23_ = std::make_unique<TForm23>(forms);
    forms.Form23 = form23_.get();
    connecting.join();
    if (!connected) {
        forms.Form23 = nullptr;
        forms.Form1 = nullptr;
        form23_.reset();
        form1_.reset();
        msg::error(kNoConnectionMessage, kNoConnectionCaption);
        end(kExitNoConnection);
        return false;
    }

    connect(form23_.get(), &TForm23::endRequested, this, [this](int code) { end(code); });
    form1_->versionGuard = [this] { form23_->VersionGuardTick(); };
    form23_->beforeLogin = [this] { createWindows(); };
    form23_->afterFirstPaint = [this] { QTimer::singleShot(0, this, [this] { createWindows(); }); };
    if (commandLine_.import)
        form1_->installEventFilter(this);
    form23_->show();
    return true;
}

bool Shell::eventFilter(QObject* watched, QEvent* event) {
    // The journal is shown only after an accepted login; the import begins once it is on
    // screen and has been activated.
    if (watched == form1_.get() && event->type() == QEvent::Show && !importStarted_) {
        importStarted_ = true;
        form1_->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { startImport(); });
    }
    return QObject::eventFilter(watched, event);
}

void Shell::startImport() {
    if (login::roleOf(form1_->accessCode()) != Role::Administrator) {
        msg::error(kImportRefusedMessage);
        emit importEnded(false);
        return;
    }
    // The progress of each table, once it is copied, on the standard error: the journal's own
    // progress label is hidden.
    QString last;
    auto tableOf = [](const QString& text) { return text.section(QStringLiteral(": "), 0, 0); };
    const auto print = [](const QString& text) {
        std::fprintf(stderr, "korvet: %s\n", qUtf8Printable(text));
    };
    const bool imported = msg::guarded([&] {
        migration::runImport(migration::Sources{dataModule_->ADO_DB.connectionString()},
                             [&](const QString& text) {
                                 if (!last.isEmpty() && tableOf(text) != tableOf(last))
                                     print(last);
                                 last = text;
                             });
    });
    if (!last.isEmpty())
        print(last);
    emit importEnded(imported);
}

void Shell::createOver(TDataModule6& dataModule) {
    forms.DataModule6 = &dataModule;
    form1_ = std::make_unique<TForm1>(forms);
    forms.Form1 = form1_.get();
    form23_ = std::make_unique<TForm23>(forms);
    forms.Form23 = form23_.get();
    connect(form23_.get(), &TForm23::endRequested, this, [this](int code) { end(code); });
    form1_->versionGuard = [this] { form23_->VersionGuardTick(); };
    createWindows();
}

void Shell::createWindows() {
    if (windowsCreated_ || !form1_)
        return;
    windowsCreated_ = true;
    form1_->buildWidgets();
    // The other windows, in their order of creation.
    create(forms.Form2);
    create(forms.Form3);
    create(forms.Form4);
    create(forms.Form5);
    create(forms.Form7);
    create(forms.Form8);
    create(forms.Form9);
    create(forms.Form10);
    create(forms.Form11);
    create(forms.Form18);
    create(forms.Form19);
    createLayout(forms.Form21);
    createLayout(forms.Form15);
    createLayout(forms.Form16);
    createLayout(forms.Form17);
    createLayout(forms.Form20);
    create(forms.Form22);
    create(forms.Form24);
    create(forms.Form25);
    create(forms.Form26);
    create(forms.Form27);
    create(forms.Form29);
    create(forms.Form31);
    create(forms.Form30);
    create(forms.Form132);
    create(forms.Form33);
    create(forms.Form134);
    create(forms.Form40);
    create(forms.Form41);

    form1_->connectWindows();
}

void Shell::end(int exitCode) {
    if (endRequested_)
        return;
    endRequested_ = true;
    exitCode_ = exitCode;
    if (onEnd)
        onEnd(exitCode);
}

}  // namespace korvet

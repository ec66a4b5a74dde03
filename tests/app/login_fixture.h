#pragma once

#include <memory>

#include "app/tform23.h"
#include "data/datamodule.h"
#include "journal/tform1.h"
#include "tests/support/appwindows.h"
#include "tests/support/testdb.h"
#include "tests/support/widgets.h"

namespace korvet::test {

// Every window of the client over a fresh database, as start-up makes them; the journal and the
// login window at hand.
class LoginWindowsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        app = std::make_unique<AppWindows>(*dm);
        form1 = app->forms.Form1;
        form23 = app->forms.Form23;
    }
    void TearDown() override {
        app.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<AppWindows> app;
    TForm1* form1 = nullptr;
    TForm23* form23 = nullptr;
};

}  // namespace korvet::test

#pragma once

#include <memory>

#include "app/tform23.h"
#include "data/datamodule.h"
#include "journal/tform1.h"
#include "tests/support/testdb.h"

namespace korvet::test {

// The journal and the login window over a fresh database, as start-up makes them.
class LoginWindowsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        forms.DataModule6 = dm.get();
        form1 = std::make_unique<TForm1>(forms);
        forms.Form1 = form1.get();
        form23 = std::make_unique<TForm23>(forms);
        forms.Form23 = form23.get();
    }
    void TearDown() override {
        form23.reset();
        form1.reset();
        DbTest::TearDown();
    }

    Forms forms;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm23> form23;
};

}  // namespace korvet::test

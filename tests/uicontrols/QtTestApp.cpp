/*
 * Installs a gtest global environment that creates one QApplication for the whole run, unless one
 * already exists, and deletes it after all tests. SaveScreenshot writes a widget's rendering into
 * a screenshots folder beside the bin directory.
 */
#include "QtTestApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
class QtApplicationEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        // Static because QApplication keeps references to argc and argv for its whole lifetime.
        static int argc = 1;
        static char name[] = "uicontrols_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) {
            app_ = new QApplication(argc, argv);
        }
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] const auto* const environment =
    testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
} // namespace

QString SaveScreenshot(QWidget* widget, const QString& name) {
    // The tests run from <build dir>/bin.
    QDir dir(QCoreApplication::applicationDirPath() + "/../screenshots");
    dir.mkpath(".");
    const QString path = dir.absoluteFilePath(name + ".png");
    widget->grab().save(path);
    return path;
}

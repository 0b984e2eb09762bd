#pragma once
// A main window on a temporary program folder (flags/ with the test
// configurations, Zones/), an in-memory settings store, scripted message
// boxes and a scripted field dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <deque>
#include <functional>
#include <memory>

#include "ScriptedPrompter.h"
#include "TestSupport.h"
#include "Twips.h"
#include "ui/editor/FieldEdit.h"
#include "ui/editor/Form1.h"
#include "ui/main/RecordListModel.h"
#include "ui/main/mdiMain.h"

class MainWindowTest : public ::testing::Test {
public:
    MainWindowTest() {
        QDir().mkpath(QString::fromStdString(dir.file("flags")));
        QDir().mkpath(QString::fromStdString(dir.file("Zones")));
        // The dialect 0 test configuration stands in for the default one.
        writeFile(dir.file("flags/Duskmarrow.kq"), readFile(fixturePath("mainwindow/dialect0.kq")));
        writeFile(dir.file("flags/Brightwater.kq"), readFile(fixturePath("mainwindow/dialect1.kq")));
        m_savedEditor = Form1::fieldEditor;
        Form1::fieldEditor = [this](QWidget*, const FieldEditRequest&) -> std::optional<QString> {
            if (dialogAnswers.empty()) return std::nullopt;
            QString a = dialogAnswers.front();
            dialogAnswers.pop_front();
            return a;
        };
    }
    ~MainWindowTest() override {
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Form1::fieldEditor = m_savedEditor;
    }

    mdiMain& start() {
        w = std::make_unique<mdiMain>(store, programDir());
        w->show();
        return *w;
    }
    QString programDir() const { return QString::fromStdString(dir.path()); }

    template <class T = QAction>
    T* find(const char* name) const {
        T* t = w->findChild<T*>(name);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    QAction* act(const char* name) const { return find<QAction>(name); }
    void flush() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The record menus as a commit of the zone information leaves them.
    void enableRecordMenus() { w->enableRecordMenus(); }

    // The document's zone, filled directly as a load would leave it: set-up
    // for a test, bypassing the document (and so its undo steps).
    Zone& setupZone() { return const_cast<Zone&>(w->zone()); }
    RecordList& list(int k) { return setupZone().lists[static_cast<size_t>(k)]; }

    // An entry as an editor's commit stores it.
    void addEntry(RecordKind kind, const std::string& key, const std::vector<std::string>& values) {
        static const std::vector<std::vector<std::string>> heads = {
            {"Name,0", "Pname,3", "Strength,1", "End,0"},
            {"Name,0", "Desc,3", "End,0"},
            {"Id,0", "Lflags,2", "Title,3", "Desc,4"}};
        std::vector<FieldValue> fields;
        for (size_t i = 0; i < values.size(); ++i)
            fields.push_back({heads[static_cast<size_t>(kind)][i], values[i]});
        ASSERT_TRUE(list(kind).insertTop(key, values[0]));
        list(kind).setRecordString(key, BuildRecordString(values[0], fields));
    }

    // Row n of an editor edited through the (scripted) field dialog.
    void editRow(Form1& f, int n, const QString& value) {
        dialogAnswers.push_back(value);
        f.list()->setCurrentItem(f.row(n));
        QTest::keyClick(f.list(), Qt::Key_Return);
    }
    static void click(QWidget* parent, const char* name) {
        auto* b = parent->findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Runs f on the modal dialog that the next action opens.
    static void whenModal(std::function<void(QWidget*)> f) {
        QTimer::singleShot(0, [f] {
            QWidget* m = QApplication::activeModalWidget();
            ASSERT_NE(m, nullptr) << "no modal dialog came up";
            f(m);
        });
    }

    QList<Form1*> editors() const { return w->editors(); }
    std::vector<PromptRecord> messages() const { return p.records; }

    TempDir dir;
    MemorySettingsStore store;
    ScriptedPrompter p;
    std::deque<QString> dialogAnswers;
    std::unique_ptr<mdiMain> w;

private:
    Form1::FieldEditor m_savedEditor;
};

// Twips of a pixel length, with one pixel's worth of rounding allowed.
#define EXPECT_TWIPS_Y(px, twips)            \
    EXPECT_NEAR(pixelsToTwipsY(px), (twips), \
                1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY() + 1)
#define EXPECT_TWIPS_X(px, twips)            \
    EXPECT_NEAR(pixelsToTwipsX(px), (twips), \
                1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX() + 1)

#pragma once
// Shared set-up for the record editor tests: a fake main window on the test
// configuration, scripted message boxes and a scripted field dialog.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "FakeHost.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"
#include "ui/editor/Form1.h"

class EditorTest : public ::testing::Test {
protected:
    EditorTest() : host(fixturePath("editor.kq"), 0) {}

    void TearDown() override {
        for (auto& e : editors)
            if (e) delete e.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An editor as the main window makes one: Edit first, then SetUp, shown.
    Form1* open(RecordKind kind, const QString& key, int edit = 0) {
        auto* e = new Form1(host);
        e->Edit = edit;
        editors.emplace_back(e);
        if (!e->SetUp(kind, key)) return nullptr;
        e->show();
        return e;
    }
    // An editor on an existing entry of the zone, filled from its RecordString.
    Form1* openExisting(RecordKind kind, const std::string& key) {
        Form1* e = open(kind, QString::fromLatin1(key.c_str()), -1);
        if (e)
            e->SetMudObj(
                RecordElements(host.z.lists[static_cast<size_t>(kind)].findByKey(key)->recordString));
        return e;
    }

    static void selectRow(Form1& f, int n) { f.list()->setCurrentItem(f.row(n)); }
    static void enterOnRow(Form1& f, int n) {
        selectRow(f, n);
        QTest::keyClick(f.list(), Qt::Key_Return);
    }
    // Row n edited through the dialog, which answers value.
    void editRow(Form1& f, int n, const QString& value) {
        dialog.answers.push_back(value);
        enterOnRow(f, n);
    }
    static QPushButton* button(Form1& f, const char* name) { return f.findChild<QPushButton*>(name); }
    static void click(Form1& f, const char* name) { QTest::mouseClick(button(f, name), Qt::LeftButton); }

    // An entry as a commit would have stored it, for lists the tests start with.
    void addEntry(RecordKind kind, const std::string& key, const std::vector<std::string>& values) {
        RecordList& list = host.z.lists[static_cast<size_t>(kind)];
        static const std::vector<std::vector<std::string>> heads = {
            {"Name,0", "Level,1", "Aggression,8", "Pname,3", "End,0"},
            {"Name,0", "Trap,3", "Value,1", "EndTrap,0", "Frozen,99", "End,0"},
            {"Name,0", "Title,3", "Exit,7"}};
        std::vector<FieldValue> fields;
        for (size_t i = 0; i < values.size(); ++i)
            fields.push_back({heads[static_cast<size_t>(kind)][i], values[i]});
        ASSERT_TRUE(list.insertTop(key, values[0]));
        list.setRecordString(key, BuildRecordString(values[0], fields));
    }

    static QColor statColour(Form1& f, int n) { return f.row(n)->foreground(0).color(); }
    static QColor valueColour(Form1& f, int n) { return f.row(n)->foreground(1).color(); }
    static bool isGrey(const QColor& c) { return c == Form1::greyColour(); }

    FakeHost host;
    ScriptedPrompter prompts;
    ScriptedFieldDialog dialog;
    std::vector<QPointer<Form1>> editors;
};

inline std::string rs(std::initializer_list<std::string> parts) {
    // Builds a RecordString from "name" then "head=value" pairs; FS/VS inserted.
    std::string s;
    bool first = true;
    for (const std::string& p : parts) {
        if (first) {
            s = p + FieldSep;
            first = false;
            continue;
        }
        const size_t eq = p.find('=');
        s += p.substr(0, eq) + ValueSep + p.substr(eq + 1) + FieldSep;
    }
    return s;
}

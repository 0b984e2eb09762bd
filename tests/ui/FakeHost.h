#pragma once
// A stand-in for the main window as the record editor sees it: a zone
// document, the options, and a log of every call the editor makes.
#include <QApplication>
#include <QWidget>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/editor/EditorHost.h"
#include "ui/editor/FieldEdit.h"
#include "ui/editor/Form1.h"

class FakeHost : public EditorHost {
public:
    explicit FakeHost(std::string flagFile = {}, int codeBase = 0)
        : z(const_cast<Zone&>(doc.zone())), st(doc.state()) {
        st.FlagFilePath = std::move(flagFile);
        st.CodeBase = codeBase;
    }

    ZoneDocument& document() override { return doc; }
    const Options& options() const override { return opts; }
    QWidget* mainWidget() override { return &main; }

    void SetMenus(RecordKind kind) override { setMenusCalls.push_back(kind); }
    void enableRecordMenus() override { ++recordMenusEnabled; }
    void enableSaveZone() override { ++saveZoneEnabled; }
    void setCloseAllEnabled(bool enabled) override {
        closeAllEnabled = enabled;
        closeAllLog.push_back(enabled);
    }
    // Editors that are still showing, as the main window would count its
    // child windows.
    int otherWindowCount() const override {
        int n = extraWindows;
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<Form1*>(w) && w->isVisible()) ++n;
        return n;
    }
    // The references of the zone as it stands, read afresh each time.
    const ReferenceIndex& referenceIndex() override {
        index = ReferenceIndex::Build(doc.zone(), referenceConfig());
        return index;
    }
    const ReferenceConfig& referenceConfig() override {
        config = ReadReferenceConfig(ops, st.FlagFilePath);
        return config;
    }
    struct Opened {
        RecordKind kind;
        std::string key;
        size_t field;
    };
    void openRecord(RecordKind kind, const std::string& key, size_t field) override {
        opened.push_back({kind, key, field});
    }

    // Steps the document holds: one per commit that changed something.
    size_t steps() const { return doc.history().count(); }

    QWidget main;
    ZoneDocument doc;
    // The document's zone and state, filled directly by a test before it
    // edits (as a load would leave them), bypassing the document's steps.
    Zone& z;
    GlobalState& st;
    Options opts;

    std::vector<int> setMenusCalls;
    int recordMenusEnabled = 0;
    int saveZoneEnabled = 0;
    bool closeAllEnabled = false;
    std::vector<bool> closeAllLog;
    int extraWindows = 0;        // other windows (help viewer...) besides editors
    std::vector<Opened> opened;  // openRecord calls
    clsFileOps ops;
    ReferenceConfig config;
    ReferenceIndex index;
};

// Plays the part of the field value dialog: answers from a queue (nothing
// for a cancelled dialog) and keeps every request it was given.
class ScriptedFieldDialog {
public:
    ScriptedFieldDialog() {
        Form1::fieldEditor = [this](QWidget* owner, const FieldEditRequest& r) -> std::optional<QString> {
            owners.push_back(owner);
            requests.push_back(r);
            if (answers.empty()) return std::nullopt;
            std::optional<QString> a = answers.front();
            answers.pop_front();
            return a;
        };
    }
    ~ScriptedFieldDialog() { Form1::fieldEditor = EditFieldValue; }
    ScriptedFieldDialog(const ScriptedFieldDialog&) = delete;
    ScriptedFieldDialog& operator=(const ScriptedFieldDialog&) = delete;

    std::deque<std::optional<QString>> answers;
    std::vector<FieldEditRequest> requests;
    std::vector<QWidget*> owners;
};

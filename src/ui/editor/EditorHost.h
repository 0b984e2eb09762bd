#pragma once
// What a record editor (Form1) needs from the main window. The main window
// implements it; tests can too.
#include <string>

#include "config/Settings.h"
#include "document/ZoneDocument.h"
#include "document/ZoneReferences.h"

class QWidget;

namespace kestrane {

class EditorHost {
public:
    virtual ~EditorHost() = default;
    // The zone, its configuration and its file; every commit goes there.
    virtual ZoneDocument& document() = 0;
    virtual const Options& options() const = 0;
    virtual QWidget* mainWidget() = 0;  // owner of Form2 and of message boxes

    // Items 1..3 of the kind's record menu follow whether its list is empty.
    virtual void SetMenus(RecordKind kind) = 0;
    // "&Mobile", "&Object", "&Location" enabled (zone information committed).
    virtual void enableRecordMenus() = 0;
    virtual void enableSaveZone() = 0;
    virtual void setCloseAllEnabled(bool enabled) = 0;
    // Windows open besides the main window (editors, help viewer, ...).
    virtual int otherWindowCount() const = 0;

    // The references of the zone as it stands now (with the other zone
    // files of its folder when they are known), and what reading them
    // took from the configuration.
    virtual const ReferenceIndex& referenceIndex() = 0;
    virtual const ReferenceConfig& referenceConfig() = 0;
    // Opens the editor of a record of this zone (or brings it to the
    // front) with the row of field (from 0) selected; SIZE_MAX selects none.
    virtual void openRecord(RecordKind kind, const std::string& key, size_t field) = 0;
};

}  // namespace kestrane

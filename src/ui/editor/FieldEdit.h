#pragma once
// What the record editor hands the field value dialog (Form2) for one row,
// and the call that runs the dialog.
#include <QString>
#include <optional>
#include <string>

#include "config/Settings.h"
#include "zone/Zone.h"

class QWidget;

namespace kestrane {

struct FieldEditRequest {
    QString statName;                  // the row's text (caption of the dialog)
    int typeCode = 0;                  // the row's tag, 0..99
    QString value;                     // the row's current value
    RecordKind recordKind = rkMobile;  // MeObjTyp of the editor: 0..3
    QString editorCaption;             // caption of the record editor that opened the dialog
    int codeBase = 0;
    std::string flagFilePath;
    const Zone* zone = nullptr;        // record lists offered by placements and exits
    const Options* options = nullptr;  // the main window's live check marks
};

// Shows Form2 modally, owned by mainWindow. Returns the value "OK" stores, or
// nothing when the dialog was cancelled, closed at once (unusable flag or
// CFLAGS section, after its message) or has no input for the type (9..98, 99).
std::optional<QString> EditFieldValue(QWidget* mainWindow, const FieldEditRequest& request);

}  // namespace kestrane

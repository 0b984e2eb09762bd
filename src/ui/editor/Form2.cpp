// Placeholder until the field value dialog lands: no input for any type.
#include "FieldEdit.h"

std::optional<QString> EditFieldValue(QWidget*, const FieldEditRequest&) { return std::nullopt; }

#pragma once
// Opening the field value dialog the way the record editor does, for tests:
// a zone, the option check marks and the request for one row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Prompter.h"
#include "ScriptedPrompter.h"
#include "TestSupport.h"
#include "Twips.h"
#include "config/Config.h"
#include "ui/editor/Form2.h"

struct Form2Harness {
    Zone zone;
    Options options;
    ScriptedPrompter prompts;
    std::unique_ptr<Form2> form;

    FieldEditRequest request(const QString& stat, int type, const QString& value) {
        FieldEditRequest r;
        r.statName = stat;
        r.typeCode = type;
        r.value = value;
        r.recordKind = rkMobile;
        r.editorCaption = QStringLiteral("[Mobile] guard");
        r.codeBase = 0;
        r.flagFilePath = fixturePath("form2/fields.kq");
        r.zone = &zone;
        r.options = &options;
        return r;
    }

    void add(RecordKind kind, const std::vector<std::string>& texts) {
        for (const std::string& t : texts) {
            const std::string key = zone.lists[static_cast<size_t>(kind)].nextAutoKey();
            zone.lists[static_cast<size_t>(kind)].insertTop(key, t);
        }
    }

    // Builds, loads and shows the dialog; false when load refused.
    bool open(const FieldEditRequest& r) {
        form = std::make_unique<Form2>(r, nullptr);
        if (!form->load()) return false;
        form->show();
        return true;
    }

    template <class T>
    T* child(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << "no control " << name;
        return w;
    }

    void clickOK() { QTest::mouseClick(child<QWidget>("Command1"), Qt::LeftButton); }
    void clickCancel() { QTest::mouseClick(child<QWidget>("Command2"), Qt::LeftButton); }
};

// The design heights in twips come out within one pixel of rounding.
inline ::testing::AssertionResult heightIsTwips(int pixels, int twips) {
    const double exact = twips * static_cast<double>(twipsToPixelsY(14400)) / 14400.0;
    if (std::fabs(pixels - exact) <= 1.0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << pixels << " px is not " << twips << " twips (" << exact << " px)";
}

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

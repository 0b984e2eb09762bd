#pragma once
// The field value dialog: one input per field type, loaded from the row the
// record editor hands over, giving the new value only on "OK".
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <array>
#include <optional>

#include "ColourCodes.h"
#include "FieldEdit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kestrane {

// A single-line box for number fields: of the typed characters only digits,
// Backspace, Enter and Escape get through, and whatever is pasted, dropped
// or composed loses its non-digits before it lands.
class DigitsBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DigitsBox(QWidget* parent = nullptr);
    // Programmatic text, kept as it is (a loaded value may hold anything).
    void setValue(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dropNonDigits(const QString& text);
    QString m_previous;
};

class Form2 : public QDialog {
    Q_OBJECT
public:
    Form2(const FieldEditRequest& request, QWidget* owner);
    ~Form2() override;

    // Types with an input (0..8). For 9..98 and 99 no dialog opens.
    static bool HasInput(int typeCode);

    // Builds the input for the row's type. False when the field's flag or
    // CFLAGS section cannot be used: the message naming it has been shown
    // and the dialog must close without a value.
    bool load();

    // The value "OK" stored; nothing after Cancel, Escape or the close box.
    const std::optional<QString>& value() const { return m_result; }

    std::array<QString, kColourCount> ColourTemplates;

    // Fills the exit box: 1 with door objects, 2 with locations.
    void FillExitTargets(int mode);

    QMenu* colourMenu() const { return m_colourMenu; }

    // Type 8: below 0 gives "0", above 100 gives "100". A text that is not a
    // number (an empty box included) is left as it is.
    static QString ClampPercent(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Command1_Click();
    void Command2_Click();
    void DoorLink_Click();
    void KindChanged();
    void chooseColour(int index);
    void openColourMenu(const QPoint& globalPos);
    bool loadFlagList();
    bool loadPlacement();
    void loadExit();
    void setHeightTwips(int twips);
    QWidget* messageOwner();
    void place(QWidget* w, int left, int top, int width, int height);

    FieldEditRequest m_req;
    std::optional<QString> m_result;
    bool m_rtextLoadedUnchanged = true;

    QLabel* m_label = nullptr;            // Label1
    QPushButton* m_ok = nullptr;          // Command1
    QPushButton* m_cancel = nullptr;      // Command2
    QCheckBox* m_doorLink = nullptr;      // DoorLink
    std::array<QLineEdit*, 9> m_text1{};  // Text1_0, _1, _3, _8
    QPlainTextEdit* m_rtext = nullptr;    // RText1
    QTreeWidget* m_flags = nullptr;       // ListView1
    std::array<QComboBox*, 3> m_combo{};  // Combo1_0 .. Combo1_2
    QMenu* m_colourMenu = nullptr;        // mnuCCode
};

}  // namespace kestrane

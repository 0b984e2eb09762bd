// Placeholder until the record editor lands: rows only, no commit.
#include "Form1.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Prompter.h"
#include "config/Config.h"

Form1::Form1(EditorHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName("ListView1");
    m_list->setHeaderLabels({"Stat", "Value"});
    layout->addWidget(m_list);
    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("cmdOK");
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("cmdCancel");
    m_apply = new QPushButton("Apply", this);
    m_apply->setObjectName("cmdApply");
    layout->addWidget(m_ok);
    layout->addWidget(m_cancel);
    layout->addWidget(m_apply);
}

Form1::~Form1() = default;

bool Form1::SetUp(int iType, const QString& sCaption) {
    MeObjTyp = iType;
    m_tag = sCaption;
    clsFileOps ops;
    auto fields = ReadEditorFields(ops, m_host.state().FlagFilePath, KindSections[static_cast<size_t>(iType)]);
    if (!fields) {
        prompter().message(m_host.mainWidget(), "Kestrane", qs(fields.error().message), Prompter::Icon::Critical);
        return false;
    }
    FieldCount = static_cast<int>(fields->size());
    for (const EditorField& f : *fields) m_list->addTopLevelItem(new QTreeWidgetItem({qs(f.stat), QString()}));
    return true;
}

void Form1::SetMudObj(const std::vector<std::string>&) {}

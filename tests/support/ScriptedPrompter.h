#pragma once
// A prompter for window tests: records every box it is asked to show and
// answers from a queue. An unexpected box (empty queue for yes/no or input)
// is recorded too and answered No / empty.
#include <QString>
#include <deque>
#include <vector>

#include "Prompter.h"

struct PromptRecord {
    enum class Kind { Message, YesNo, Input } kind;
    QString title;
    QString text;  // message text, or the input prompt
    Prompter::Icon icon = Prompter::Icon::None;
};

class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter() { setPrompter(this); }
    ~ScriptedPrompter() override { setPrompter(nullptr); }

    void message(QWidget*, const QString& title, const QString& text, Icon icon) override {
        records.push_back({PromptRecord::Kind::Message, title, text, icon});
    }
    bool yesNo(QWidget*, const QString& title, const QString& text, Icon icon) override {
        records.push_back({PromptRecord::Kind::YesNo, title, text, icon});
        if (yesNoAnswers.empty()) return false;
        const bool a = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return a;
    }
    QString input(QWidget*, const QString& prompt, const QString& title) override {
        records.push_back({PromptRecord::Kind::Input, title, prompt, Icon::None});
        if (inputAnswers.empty()) return QString();
        const QString a = inputAnswers.front();
        inputAnswers.pop_front();
        return a;
    }

    std::deque<bool> yesNoAnswers;
    std::deque<QString> inputAnswers;
    std::vector<PromptRecord> records;
};

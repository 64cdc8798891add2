#pragma once
#include <vector>

#include <QString>

#include "toolkit/MessageBox.h"

namespace testing_support {

// Answers the program's yes/no questions instead of showing them, for as
// long as it lives, and keeps what was asked.
class QuestionRecorder {
public:
    explicit QuestionRecorder(bool answer) : answer(answer)
    {
        previous_ = tk::SetQuestionPresenter([this](const QString& title, const QString& text) {
            asked.push_back({title, text});
            return this->answer;
        });
    }
    ~QuestionRecorder() { tk::SetQuestionPresenter(previous_); }
    QuestionRecorder(const QuestionRecorder&) = delete;
    QuestionRecorder& operator=(const QuestionRecorder&) = delete;

    struct Question {
        QString title;
        QString text;
    };
    std::vector<Question> asked;
    bool answer;

private:
    tk::TQuestionPresenter previous_;
};

} // namespace testing_support

#pragma once
// A line edit's character filter that holds for every way text arrives:
// typed keys and pasted or dropped text alike lose the characters the
// filter refuses, the rest is kept in order.
#include <QValidator>
#include <functional>

namespace tav {

class CharacterFilter : public QValidator {
public:
    // `allowed` answers for one character.
    CharacterFilter(std::function<bool(QChar)> allowed, QObject *parent);
    State validate(QString &input, int &pos) const override;

private:
    std::function<bool(QChar)> allowed_;
};

// The digits 0 to 9: whole numbers without a sign, such as sizes in millimetres.
bool IsDigitCharacter(QChar c);

}  // namespace tav

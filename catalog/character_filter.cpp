/*
 * Implements CharacterFilter by rewriting the text rather than rejecting it: refused characters
 * are dropped and the cursor moves back by the number dropped before it.
 */
#include "catalog/character_filter.h"

namespace tav {

CharacterFilter::CharacterFilter(std::function<bool(QChar)> allowed, QObject *parent)
    : QValidator(parent), allowed_(std::move(allowed))
{
}

// Always Acceptable. Example: "1a23" with pos 3 becomes "123" with pos 2.
QValidator::State CharacterFilter::validate(QString &input, int &pos) const
{
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (!allowed_(input.at(i))) continue;
        kept.append(input.at(i));
        if (i < pos) ++keptBeforeCursor;
    }
    input = kept;
    pos = keptBeforeCursor;
    return Acceptable;
}

// ASCII digits only; other Unicode digits are refused.
bool IsDigitCharacter(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace tav

/*
 * Makes and checks salted PBKDF2-SHA256 password hashes with Qt's digestor, and compares stored
 * values without the marker exactly. New hashes use a process-wide iteration count that
 * SetPasswordHashIterations clamps. A check uses the count stored in the value, so hashes made
 * with different counts all verify.
 */
#include "catalog/password_hash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace tav {
namespace {
int iterationsForNewHashes = kPasswordHashIterations;
constexpr int kKeyBytes = 32;
constexpr int kSaltBytes = 16;
// A stored count beyond this is a damaged or hostile row, not a hash to spend minutes on.
constexpr int kMostIterations = 10000000;

QByteArray DeriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyBytes);
}

bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    // Every byte is looked at, so the time taken tells nothing of where they differ.
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}
}  // namespace

// Clamped, so 0 becomes 1 and 20000000 becomes 10000000.
void SetPasswordHashIterations(int iterations) { iterationsForNewHashes = std::clamp(iterations, 1, kMostIterations); }

QString HashPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    // Sixteen fresh bytes from the system generator on each call, so two hashes of one password
    // differ.
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QString::fromLatin1(kPasswordHashMarker) + QString::number(iterationsForNewHashes) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(DeriveKey(password, salt, iterationsForNewHashes).toBase64());
}

bool IsPasswordHash(const QString &stored) { return stored.startsWith(QLatin1String(kPasswordHashMarker)); }

bool PasswordMatches(const QString &stored, const QString &typed)
{
    if (!IsPasswordHash(stored)) return stored == typed;
    // sizeof counts the terminating zero, hence the minus one. Base64 never holds '$', so a
    // well-formed value splits into exactly count, salt and key.
    const QStringList parts = stored.mid(qsizetype(sizeof(kPasswordHashMarker) - 1)).split(QLatin1Char('$'));
    if (parts.size() != 3) return false;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    // The count is checked before any key is derived, so a damaged row is refused at once.
    if (!ok || iterations < 1 || iterations > kMostIterations) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[2].toLatin1());
    if (salt.isEmpty() || key.size() != kKeyBytes) return false;
    return SameBytes(DeriveKey(typed, salt, iterations), key);
}

}  // namespace tav

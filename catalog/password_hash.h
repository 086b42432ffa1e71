#pragma once
// Stored user passwords: a salted PBKDF2 hash behind a marker. A stored
// value without the marker is a password kept in the clear (a row added with
// a database tool); it is compared exactly and should be rewritten hashed
// once it has matched.
#include <QString>

namespace tav {

inline constexpr char kPasswordHashMarker[] = "pbkdf2-sha256$";
// The count every new hash is made with.
inline constexpr int kPasswordHashIterations = 60000;

// The test programs lower the count so that their many logins stay quick; a
// stored hash carries its own count, so it still checks. The programs never
// change it.
void SetPasswordHashIterations(int iterations);

// "pbkdf2-sha256$<iterations>$<salt>$<key>", salt and key in base64.
QString HashPassword(const QString &password);
bool IsPasswordHash(const QString &stored);
// True when the typed password matches the stored value, hashed or clear.
bool PasswordMatches(const QString &stored, const QString &typed);

}  // namespace tav

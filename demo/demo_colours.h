#pragma once
// The paint colour cards of the demo product database: our own colours for
// the thousand-colour card (its main group, an "OW" group of off-whites and
// an "A" group of neutrals, so every part of the card shows), the 300
// architectural colours and ten recommended colours.
#include <QString>

namespace tav::demo {

inline constexpr int kDemoMainColours = 744;
inline constexpr int kDemoOwColours = 90;  // 15 double-width columns: the 16th would be cut by the picture
inline constexpr int kDemoAColours = 124;
inline constexpr int kDemoColours300 = 300;
inline constexpr int kDemoRecommendedColours = 10;

// Fills each colour table of the database file that is still empty; tables
// that hold rows (the user's own) are kept. False when the file cannot be
// opened or written.
bool WriteDemoColours(const QString &databasePath);

}  // namespace tav::demo
